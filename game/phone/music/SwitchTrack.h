#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/content/Records.h"

namespace tt::game {

// The track chosen in the phone, and the switch that makes it the current track. Only the
// selection and the switch exist so far; the track rows that choose a track are not built yet, so
// the selection is the one the scene starts with.
class SwitchTrack : public Component {
 public:
  TracksContainerSO* tracksContainer = nullptr;
  TrackSO* selectedTrack = nullptr;

  void SetTrack(TrackSO* _newTrack) { selectedTrack = _newTrack; }
  // The selected track becomes the current track; through the track change the run restarts.
  void SwitchToNewTrack() {
    if (!selectedTrack || !tracksContainer) {
      Log::Info("no track selected" + (gameObject() ? gameObject()->name : std::string()));
      return;
    }
    tracksContainer->SetCurrentTrack(selectedTrack);
  }
};

}  // namespace tt::game
