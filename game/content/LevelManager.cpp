#include "game/content/LevelManager.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace tt::game {

void LevelManager::OnEnable() {
  TracksContainerSO::OnTrackChange.Add(this, [this] { SetNewLevel(); });
}

void LevelManager::OnDisable() { TracksContainerSO::OnTrackChange.Remove(this); }

void LevelManager::SetNewLevel() {
  // A scene without the phone's tab, or a tab that has not chosen yet, leaves the playfield as it is.
  if (!chosenLevel || !*chosenLevel) return;
  currentLevel = *chosenLevel;

  if (background) background->sprite = currentLevel->background;
  if (foreground) {
    if (currentLevel->foreground) {
      foreground->SetEnabled(true);
      foreground->sprite = currentLevel->foreground;
    } else {
      foreground->SetEnabled(false);
    }
  }
  if (table) table->sprite = currentLevel->table;
  if (ball) ball->color = currentLevel->ballColor;
  if (ballSecond) ballSecond->color = currentLevel->ballSecondColor;
  if (particles && currentLevel->particlesColor.size() >= 2) {
    particles->startColor.colorMin = currentLevel->particlesColor[0];
    particles->startColor.colorMax = currentLevel->particlesColor[1];
  }
}

}  // namespace tt::game
