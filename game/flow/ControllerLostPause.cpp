#include "game/flow/ControllerLostPause.h"

#include "engine/input/Input.h"
#include "game/core/GameStateManager.h"
#include "game/flow/PauseGame.h"

namespace tt::game {

void ControllerLostPause::Start() { wasConnected_ = Input::gamepadConnected(); }

void ControllerLostPause::Update() {
  const bool connected = Input::gamepadConnected();
  const bool lost = wasConnected_ && !connected;
  wasConnected_ = connected;
  if (!lost || !pauseGame || !gameStateManager) return;
  // Already paused, or the phone is up before a run: nothing to interrupt, and the toggle must not
  // turn into a resume.
  if (!gameStateManager->mobileIsOn && !gameStateManager->gameIsPaused) pauseGame->TogglePause();
}

}  // namespace tt::game
