#include "game/phone/shell/PlayButton.h"

#include "engine/audio/AudioSource.h"
#include "game/core/GameStateManager.h"
#include "game/phone/music/SwitchTrack.h"
#include "game/phone/shell/Mobile3DController.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/story/TutorialManager.h"

namespace tt::game {

void PlayButton::OnButtonClick() {
  ++runsStarted;
  gameStateManager->AcceptNewGameMode();
  // The track change restarts the run, and the restart switches the phone's screen off.
  if (switchTrack) switchTrack->SwitchToNewTrack();
  if (mobile3d) {
    mobile3d->openPhone = false;
    if (mobile3d->gameStateManager) mobile3d->gameStateManager->mobileIsOn = false;
  }
  if (tutorialManager) tutorialManager->CheckForTutorial();
  // Stopped, not paused: the next opening starts the track afresh. The tutorial's waiting panels
  // keep it going; their end stops it.
  const bool panelsWait = tutorialManager && tutorialManager->tutorialIsOn;
  if (!panelsWait && mobileAudio && mobileAudio->audioSource) mobileAudio->audioSource->Stop();
  if (mobileSFX) mobileSFX->PlaySFX();
}

void PlayButton::OnFreePlayClick() {
  gameStateManager->SetGameStatePreChosen(EnumGameState::FreePlay);
  OnButtonClick();
}

}  // namespace tt::game
