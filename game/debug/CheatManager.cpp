/*
 * Counts presses that follow each other within half a second and, at the tenth, writes and saves
 * the story progress.
 */
#include "game/debug/CheatManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/platform/NintendoInput.h"
#include "game/story/StoryManager.h"

namespace tt::game {

void CheatManager::Update() {
  if (!enableCheats) return;
  const bool press = Input::GetKeyDown(KeyCode::Z) || (nintendoInput && nintendoInput->Y());
  if (press) {
    // Every press reopens the full window; once it has run out, the count falls back to zero.
    timer = timerMax;
    if (++currentTaps >= tapsToCheat) Cheat();
  }
  if (timer > 0.0f) {
    timer -= Time::deltaTime;
  } else {
    currentTaps = 0;
    timer = 0.0f;
  }
}

void CheatManager::Cheat() {
  SaveData& save = SaveData::current();
  save.stage = 15;
  save.openedStages = 15;
  if (saveLoadManager) saveLoadManager->SaveGame();
  if (storyManager) storyManager->SetStage(false);
  if (confirmSound) confirmSound->Play();
  // Without this, an eleventh quick press would run the cheat again.
  currentTaps = 0;
}

}  // namespace tt::game
