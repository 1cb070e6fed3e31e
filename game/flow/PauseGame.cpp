#include "game/flow/PauseGame.h"

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "game/core/AudioManager.h"
#include "game/core/CountDown.h"
#include "game/core/GameStateManager.h"
#include "game/phone/shell/Mobile3DController.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/phone/shell/MobileState.h"
#include "game/platform/NintendoInput.h"
#include "game/presentation/GameCanvas.h"
#include "game/input/KeyBindings.h"

namespace tt::game {

void PauseGame::Start() {
  if (!launchOnStart) gameStateManager->gameIsPaused = true;
}

void PauseGame::Update() {
  const bool asked = KeyBindings::ActionDown(KeyAction::Pause) || (nintendo && nintendo->Plus());
  // With the phone open the key belongs to the phone's own back handling.
  if (asked && !gameStateManager->mobileIsOn) TogglePause();
}

void PauseGame::TogglePause() {
  // A won run is not paused: the track plays on under the win screen.
  if (gameStateManager->gameIsWon) return;
  if (gameStateManager->gameIsPaused)
    Unpause();
  else
    Pause();
}

void PauseGame::Pause() {
  gameStateManager->gameIsPaused = true;
  // During a countdown the track is not playing yet (or is still paused from before), unless the
  // countdown is leading into a song's first beat.
  if (!gameStateManager->countingDown || audioManager->TrackState() == EnumTrackState::Playing)
    audioManager->PauseTrack();
  else
    audioManager->CancelCuedSounds();  // the countdown's next step
  const bool story = gameStateManager->gameState == EnumGameState::StoryMode ||
                     gameStateManager->gameState == EnumGameState::Tutorial;
  if (mobile3D) mobile3D->OpenPhone(story ? EnumMobileTabs::ChatScreen : EnumMobileTabs::MusicPlayer);
}

void PauseGame::Unpause() {
  // The track stays paused until the countdown's end resumes it; no ball is served then.
  countDown->ResetTimer();
  if (mobileState) mobileState->DeactivateMobile();
  if (mobile3D) mobile3D->ClosePhone();
  if (mobileAudio && mobileAudio->audioSource) mobileAudio->audioSource->Stop();
  if (gameCanvas) gameCanvas->ActivateGameCanvas();
}

}  // namespace tt::game
