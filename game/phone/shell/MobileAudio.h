#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace tt {
class AudioClip;
class AudioLowPassFilter;
class AudioReverbFilter;
class AudioSource;
}  // namespace tt

namespace tt::game {

struct TracksContainerSO;

// The phone's own music player, separate from the gameplay track. It plays in one of two sounds:
// lo-fi (reverb and low-pass on, a third of the volume) when the phone plays by itself, clear when
// the player previews a track.
class MobileAudio : public Component {
 public:
  AudioSource* audioSource = nullptr;
  AudioReverbFilter* audioReverb = nullptr;
  AudioLowPassFilter* audioLowPass = nullptr;
  float normalVolume = 1.0f;
  float lofiVolume = 1.0f / 3.0f;
  bool trackIsPaused = false;

  void PlayTrack(std::shared_ptr<AudioClip> _clip, bool _playInMenu);
  // Whether the player holds this clip as a clear preview (playing or paused), not in lo-fi sound.
  bool Previews(const AudioClip* _clip) const;
  // Toggles between paused and playing; nothing before a clip was ever loaded.
  void PauseTrack();
  void StopTrack();

  void Awake() override;

 private:
  bool inMenu_ = false;
};

// Plays a track in the phone's lo-fi sound when the scene starts and whenever the phone opens.
class MobileBGAudio : public Component {
 public:
  MobileAudio* mobileAudio = nullptr;
  TracksContainerSO* tracksContainer = nullptr;
  bool playTrackOnGameStart = true;

  // A random story track (never the last one), or the current track.
  void PlayBGTrack(bool _playRandomTrack);
  void Start() override;
};

// The phone's click, at a slightly varied pitch each time.
class MobileSFX : public Component {
 public:
  AudioSource* audioSource = nullptr;

  void PlaySFX();
  void Start() override;
};

}  // namespace tt::game
