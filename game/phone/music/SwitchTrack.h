#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/content/Records.h"

namespace tt::game {

class MobileAudio;
class PlayTrackButton;

// The track chosen in the phone, its preview on the phone's player, and the switch that makes it the
// current track.
class SwitchTrack : public Component {
 public:
  TracksContainerSO* tracksContainer = nullptr;
  MobileAudio* mobileAudio = nullptr;
  std::vector<PlayTrackButton*> playTrackButton;
  TrackSO* selectedTrack = nullptr;

  // A row was tapped: the same track pauses or resumes its preview, another one is selected and
  // previewed from its start in clear sound.
  void SetNewSelectedTrack(TrackSO* _newTrack);
  // Selects without previewing, and names the track on the play panels.
  void SetTrack(TrackSO* _newTrack);
  // The selected track becomes the current track; through the track change the run restarts.
  void SwitchToNewTrack();
};

}  // namespace tt::game
