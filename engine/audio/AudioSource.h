#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace tt {

class AudioClip;
class AudioMixerGroup;

// Plays one clip through the active audio back end. `time()` is the playback position in seconds:
// between the device's block-sized position reports it advances with the clock while playing,
// never goes backwards (except by SetTime or a loop's wrap), stands still while paused, allows for
// the device's output latency where the device tells it, and is exactly 0 after Stop.
//
// Volume, pitch, loop, mute, the mixer group and the filters are plain fields read by
// AudioSystem::Update once per frame; commands (Play, Pause, ...) act at once.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate, 0 or more
  bool loop = false;
  bool playOnAwake = false;  // plays whenever the component becomes active and enabled
  bool mute = false;
  AudioMixerGroup* outputAudioMixerGroup = nullptr;

  // From the start; from `SetTime` after a stop; resumes a paused source; restarts a playing one.
  // A source that is in a scene but not active and enabled does not play (a warning says so).
  void Play();
  // Plays (or resumes a paused source) so that the clip's start (or the paused position) is mixed
  // when AudioSystem::dspTime() reaches `dspTime`, to the sample, and so heard in step with the other
  // sources; a time already passed plays at once. Counts as playing from the call on, and time() runs
  // below the start until the sound is heard.
  void PlayScheduled(double dspTime);
  // A PlayScheduled start that the mixer has not reached yet: nothing of it has been mixed, so it can
  // still be called off without a sound.
  bool isScheduled() const;
  // The dspTime at which this source's clip reaches `clipTime` (while playing or scheduled; for a
  // stopped or paused source, as if it were played now).
  double DspTimeOf(double clipTime) const;
  void Pause();    // keeps the position
  void UnPause();  // resumes a paused source
  void Stop();     // stops (one-shots too) and rewinds to 0
  // Plays `oneShot` over whatever the source plays, at volume * volumeScale, without touching
  // `clip` or `time()`.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

  float time() const;
  // Moves the playback position (clamped to the clip). On a stopped source it is where the next
  // Play starts.
  void SetTime(float seconds);
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tt
