/*
 * Drives two panels that name a track: one for the track last handed to it, one for the
 * container's current track. The first receives its names through SetNewPlayTrackUI and keeps
 * copies; the second stores none and reads currentTrack at each refresh. Both hide their button in
 * Start, reveal it when a track arrives, and rewrite their labels on screen rotation while
 * enabled.
 */
#include "game/phone/music/PlayTrackButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/platform/ScreenOrientation.h"

namespace tt::game {

void PlayTrackButton::Start() {
  if (track) track->SetText(trackText);
  if (artist) artist->SetText(artistText);
  if (itsReplayButton && tracksContainer && tracksContainer->currentTrack)
    SetNewPlayTrackUI(tracksContainer->currentTrack->track, tracksContainer->currentTrack->artist);
  // Shown only once a track is chosen in this scene, even for the replay panel.
  trackIsChosen = false;
  // Has to come after the replay fill above, because SetNewPlayTrackUI switches the button on; the
  // names it stored remain in the labels.
  if (playButton) playButton->SetActive(false);
}

void PlayTrackButton::OnEnable() {
  ScreenOrientation::OnScreenRotation.Add(this, [this] { UpdateText(); });
}

void PlayTrackButton::OnDisable() { ScreenOrientation::OnScreenRotation.Remove(this); }

void PlayTrackButton::SetNewPlayTrackUI(const std::string& _track, const std::string& _artist) {
  if (!trackIsChosen) {
    trackIsChosen = true;
    if (playButton) playButton->SetActive(true);
  }
  trackText = _track;
  artistText = _artist;
  UpdateText();
}

void PlayTrackButton::UpdateText() {
  // Whole: the labels end what does not fit in an ellipsis after a whole word, by what they measure.
  if (track) track->SetText(trackText);
  if (artist) artist->SetText(artistText);
}

void ContinueTrackButton::Start() { EnableButton(false); }

void ContinueTrackButton::OnEnable() {
  TracksContainerSO::OnTrackChange.Add(this, [this] { OnTrackChange(); });
  ScreenOrientation::OnScreenRotation.Add(this, [this] { UpdateText(); });
}

void ContinueTrackButton::OnDisable() {
  TracksContainerSO::OnTrackChange.Remove(this);
  ScreenOrientation::OnScreenRotation.Remove(this);
}

// The flag mirrors the shown state, so OnTrackChange enables the panel on the first change and
// afterwards only refreshes the text.
void ContinueTrackButton::EnableButton(bool _toEnable) {
  if (track) track->SetEnabled(_toEnable);
  if (artist) artist->SetEnabled(_toEnable);
  if (continueButton) continueButton->SetActive(_toEnable);
  weAlreadyPlayedSomeTrack = _toEnable;
}

void ContinueTrackButton::OnTrackChange() {
  if (!weAlreadyPlayedSomeTrack) EnableButton(true);
  UpdateText();
}

void ContinueTrackButton::UpdateText() {
  const TrackSO* current = tracksContainer ? tracksContainer->currentTrack : nullptr;
  // With no current track, the labels keep whatever names they last showed.
  if (!current) return;
  if (track) track->SetText(current->track);
  if (artist) artist->SetText(current->artist);
}

}  // namespace tt::game
