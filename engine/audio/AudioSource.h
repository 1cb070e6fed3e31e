#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace tt {

class AudioClip;
class AudioMixerGroup;

// Plays one clip through the active audio back end. `time()` is the playback position in seconds:
// between the device's block-sized position reports it advances with the frame clock while playing,
// never goes backwards, stands still while paused and is exactly 0 after Stop.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  AudioMixerGroup* outputAudioMixerGroup = nullptr;

  void Play();     // from the start, or from `SetTime` after a stop
  void Pause();    // keeps the position
  void UnPause();  // resumes a paused source
  void Stop();     // stops and rewinds to 0
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

  float time() const;
  void SetTime(float seconds);
  bool isPlaying() const;

  void Awake() override;
  void OnDisable() override;

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tt
