#include "game/content/LevelManager.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureUpload.h"

namespace tt::game {

void LevelManager::OnEnable() {
  TracksContainerSO::OnTrackChange.Add(this, [this] { SetNewLevel(); });
}

void LevelManager::OnDisable() {
  TracksContainerSO::OnTrackChange.Remove(this);
  // The scene is going (the ending replaces it): neither the level shown nor one made ahead for a
  // run that never came is kept for it.
  if (madeAhead != currentLevel) ReleaseUnshown(madeAhead);
  for (const std::shared_ptr<Sprite>& shown : Shown()) Sprite::ReleaseTextures(*shown);
  madeAhead = nullptr;
}

void LevelManager::SetNewLevel() {
  // A scene without the phone's tab, or a tab that has not chosen yet, leaves the playfield as it is.
  if (!chosenLevel || !*chosenLevel) return;
  const std::vector<std::shared_ptr<Sprite>> before = Shown();
  currentLevel = *chosenLevel;
  madeAhead = currentLevel;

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
  // The level replaced is released now, not when its textures would have gone stale: a level's
  // pictures are the largest the game draws, and two levels' together stepped the memory up at
  // each new level of the story.
  const std::vector<std::shared_ptr<Sprite>> after = Shown();
  for (const std::shared_ptr<Sprite>& old : before)
    if (std::find(after.begin(), after.end(), old) == after.end()) Sprite::ReleaseTextures(*old);
}

std::vector<std::shared_ptr<Sprite>> LevelManager::Shown() const {
  std::vector<std::shared_ptr<Sprite>> shown;
  for (const SpriteRenderer* r : {background, foreground, table})
    if (r && r->sprite && r->enabled()) shown.push_back(r->sprite);
  return shown;
}

void LevelManager::ReleaseUnshown(const LevelSO* _level) {
  if (!_level) return;
  const std::vector<std::shared_ptr<Sprite>> shown = Shown();
  for (const std::shared_ptr<Sprite>& p : {_level->background, _level->foreground, _level->table})
    if (p && std::find(shown.begin(), shown.end(), p) == shown.end()) Sprite::ReleaseTextures(*p);
}

void LevelManager::Update() {
  const LevelSO* chosen = chosenLevel ? *chosenLevel : nullptr;
  if (chosen == madeAhead) return;
  // Chosen and then given up for another before its run: what was made for it goes.
  if (madeAhead != currentLevel) ReleaseUnshown(madeAhead);
  madeAhead = chosen;
  if (!chosen || chosen == currentLevel) return;
  TextureUpload& ahead = TextureUpload::Get();
  if (background && chosen->background) ahead.MakeAhead(*background, chosen->background);
  if (foreground && chosen->foreground) ahead.MakeAhead(*foreground, chosen->foreground);
  if (table && chosen->table) ahead.MakeAhead(*table, chosen->table);
}

}  // namespace tt::game
