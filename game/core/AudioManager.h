#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "game/core/Enums.h"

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

  EnumTrackState TrackState() const { return trackState; }

  void PlayTrack();
  void PauseTrack();
  void StopTrack();
  void ChangeTrack(const std::shared_ptr<AudioClip>& _clip);
  // Moves the playback position (a stopped player starts there when played).
  void SeekTrack(float _seconds);

  void Awake() override;
  void Update() override;

 private:
  EnumTrackState trackState = EnumTrackState::Stopped;
};

}  // namespace tt::game
