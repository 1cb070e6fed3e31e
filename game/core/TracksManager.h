#pragma once
#include "engine/core/Component.h"

namespace tt::game {

class AudioManager;
class Conductor;
class RestartGame;
struct TrackSO;
struct TracksContainerSO;

// Loads the current track into the track player and the beat clock, and restarts the run whenever
// the current track is set.
class TracksManager : public Component {
 private:
  TrackSO* currentTrack = nullptr;

 public:
  TracksContainerSO* trackContainer = nullptr;
  Conductor* conductor = nullptr;
  AudioManager* audioManager = nullptr;
  RestartGame* restartGame = nullptr;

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
