#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt {
class AudioClip;
class AudioSource;
}  // namespace tt

namespace tt::game {

// Owns the gameplay track's player. The playback time is copied into a plain field once per frame so
// every reader in the frame sees the same value, whatever the device reported in between.
class AudioManager : public Component {
 public:
  AudioSource* audioSource = nullptr;
  float trackPosition = 0.0f;  // seconds, copied every frame
  float trackLength = 0.0f;    // seconds, length of the current clip
  // How long before its moment a sound the game times itself must be asked for so that it is heard
  // on it: `mixLead` on the mixing clock (a period and the frames that may pass before the request is
  // seen), `soundLead` in heard track time (that and the output's latency). Both 0 where the output
  // tells no latency (headless): such sounds then play when asked, as the beat is seen.
  float soundLead = 0.0f;
  double mixLead = 0.0;

  EnumTrackState TrackState() const { return trackState; }

  void PlayTrack();
  // The same, with the music (or its resumption) mixed at `_dspTime` on the audio clock.
  void PlayTrackScheduled(double _dspTime);
  // The audio clock's time at which the track reaches `_trackTime` seconds (see AudioSource::DspTimeOf).
  double DspTimeOfTrackTime(double _trackTime) const;
  // Both call off the sounds cued for beats still to come (CancelCuedSounds).
  void PauseTrack();
  void StopTrack();
  // Every sound scheduled on the audio clock that has not begun to be mixed stops.
  void CancelCuedSounds();
  void ChangeTrack(const std::shared_ptr<AudioClip>& _clip);
  // Moves the playback position (a stopped player starts there when played).
  void SeekTrack(float _seconds);

  void Awake() override;
  void Update() override;

 private:
  EnumTrackState trackState = EnumTrackState::Stopped;
};

}  // namespace tt::game
