#include "game/flow/OnGameInterrupt.h"

#include "game/core/GameStateManager.h"
#include "game/flow/PauseGame.h"
#include "game/platform/PlatformSettings.h"

namespace tt::game {

void OnGameInterrupt::OnApplicationPause(bool _pause) {
  if (_pause) Interrupt();
}

void OnGameInterrupt::OnApplicationFocus(bool _focus) {
  if (!_focus) Interrupt();
}

// Coming back does nothing: the game waits in the phone for the player.
void OnGameInterrupt::Interrupt() {
  if (platformSettings->Platform() != EnumPlatform::Switch && !gameStateManager->mobileIsOn)
    pauseGame->TogglePause();
}

}  // namespace tt::game
