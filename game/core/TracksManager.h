#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tt::game {

class AudioManager;
class Conductor;
struct TrackSO;
struct TracksContainerSO;

// Loads the current track into the track player and the beat clock whenever the current track is
// set, and then says so (OnTrackLoaded): the restart listens and starts the run anew on it.
class TracksManager : public Component {
 private:
  TrackSO* currentTrack = nullptr;

 public:
  TracksContainerSO* trackContainer = nullptr;
  Conductor* conductor = nullptr;
  AudioManager* audioManager = nullptr;
  // A newly set track is loaded (not the first one, loaded while the scene wakes).
  Event<> OnTrackLoaded;

  // The track last loaded.
  const TrackSO* CurrentTrack() const { return currentTrack; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetTrack();
  void SetTrackAndRestart();
};

}  // namespace tt::game
