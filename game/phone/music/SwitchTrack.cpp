#include "game/phone/music/SwitchTrack.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/phone/music/PlayTrackButton.h"
#include "game/phone/shell/MobileAudio.h"

namespace tt::game {

void SwitchTrack::SetNewSelectedTrack(TrackSO* _newTrack) {
  // A second tap on the row being previewed pauses or resumes it. The selected track alone is not
  // enough: the phone starts with the current track selected (its Play starts that track) while it
  // plays something else in lo-fi, and the first tap on that row must preview it.
  if (_newTrack && _newTrack == selectedTrack && mobileAudio && mobileAudio->Previews(_newTrack->clip.get())) {
    mobileAudio->PauseTrack();
    return;
  }
  SetTrack(_newTrack);
  if (mobileAudio && _newTrack) mobileAudio->PlayTrack(_newTrack->clip, false);
}

void SwitchTrack::SetTrack(TrackSO* _newTrack) {
  selectedTrack = _newTrack;
  // Null clears the selection but leaves the panels' last texts.
  if (!_newTrack) return;
  for (PlayTrackButton* panel : playTrackButton)
    if (panel) panel->SetNewPlayTrackUI(_newTrack->track, _newTrack->artist);
}

void SwitchTrack::SwitchToNewTrack() {
  if (!selectedTrack || !tracksContainer) {
    Log::Info("no track selected" + (gameObject() ? gameObject()->name : std::string()));
    return;
  }
  tracksContainer->SetCurrentTrack(selectedTrack);
}

}  // namespace tt::game
