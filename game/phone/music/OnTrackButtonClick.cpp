/*
 * Passes a tap on a track row to the track switcher, the list, the game state and the sound
 * player, and paints the row's two looks. The look is stored in flags before the pictures are
 * touched, so ShowLook can paint it again on other pictures.
 */
#include "game/phone/music/OnTrackButtonClick.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/GameStateManager.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/SwitchTrack.h"
#include "game/phone/music/TrackInfo.h"
#include "game/phone/shell/MobileAudio.h"

namespace tt::game {

// Clears the look flags too, so a selection painted before Start does not survive it.
void OnTrackButtonClick::Start() {
  if (!trackInfo && gameObject()) trackInfo = gameObject()->GetComponent<TrackInfo>();
  MakeDeselectedButton();
}

void OnTrackButtonClick::OnButtonClick() {
  // The track is handed over before the list marks this row as selected.
  if (switchTrack && trackInfo) switchTrack->SetNewSelectedTrack(trackInfo->trackSO);
  if (songsTabManager) songsTabManager->SelectThisButton(this);
  if (gameStateManager) gameStateManager->SetGameStatePreChosen(EnumGameState::FreePlay);
  if (mobileSFX) mobileSFX->PlaySFX();
}

void OnTrackButtonClick::MakeSelectedButton(bool _audioPaused) {
  looksSelected = true;
  looksPaused = _audioPaused;
  if (backImage) backImage->color = selectedColor;
  if (pauseObject) pauseObject->SetActive(true);
  // The icon offers the next action: play while paused, pause while playing.
  if (playIcon) playIcon->SetActive(_audioPaused);
  if (pauseIcon) pauseIcon->SetActive(!_audioPaused);
}

void OnTrackButtonClick::MakeDeselectedButton() {
  looksSelected = false;
  looksPaused = false;
  if (backImage) backImage->color = deselectedColor;
  if (pauseObject && pauseObject->activeSelf()) {
    if (pauseIcon) pauseIcon->SetActive(true);
    if (playIcon) playIcon->SetActive(false);
    pauseObject->SetActive(false);
  }
}

void OnTrackButtonClick::ShowLook() {
  if (looksSelected) {
    MakeSelectedButton(looksPaused);
    return;
  }
  // The pictures may come from a row that showed another, selected track.
  if (backImage) backImage->color = deselectedColor;
  // Unlike MakeDeselectedButton, this resets the icons even when the overlay is already hidden.
  if (pauseIcon) pauseIcon->SetActive(true);
  if (playIcon) playIcon->SetActive(false);
  if (pauseObject) pauseObject->SetActive(false);
}

}  // namespace tt::game
