#include "game/debug/CheatManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/debug/DebugOverlay.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"

namespace tt::game {

void CheatManager::Update() {
  if (!enableCheats) return;
  // The console's face buttons and d-pad are all the player's (Y hits left): its - button, bound
  // to nothing, is the shortcut's there.
  const bool onConsole = PlatformSettings::DetectPlatform() == EnumPlatform::Switch;
  const bool press = DebugOverlay::ToolsOn() && ((shortcutKeyDown && shortcutKeyDown(KeyCode::Z)) ||
                                                 (onConsole && Input::GetButtonDown(GamepadButton::Back)));
  if (press) {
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
  OnLastStageSaved.Raise();
  if (confirmSound) confirmSound->Play();
  currentTaps = 0;
}

}  // namespace tt::game
