#pragma once
#include <array>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/PlaybackClock.h"

namespace tt {

class AudioLowPassFilter;
class AudioReverbFilter;

// Engine-internal state of an AudioSource; tests and the audio system reach it through impl().
struct AudioSource::Impl {
  explicit Impl(AudioSource* self) : owner(self) {}

  enum class State { Stopped, Playing, Paused };

  // Called by AudioSystem::Update around the back end's Advance.
  void PushParams(double now);
  // Only the gain, at once: a mixer level changed (the rest waits for the frame's update).
  void PushGain();
  void Poll(double now);
  // The back end goes away: drop its voices and stop.
  void ReleaseVoices();

  float effectiveGain() const;                // volume, mute and mixer levels combined
  audio::FilterState desiredFilters() const;  // from the enabled filter components
  const audio::FilterState& appliedFilters() const { return applied.filters; }
  float appliedGain() const { return applied.gain; }
  // The device's last raw position report, before any extrapolation.
  double reportedTime() const { return clock.lastReport(); }
  // The device's last word on how long it holds a sample before it is heard.
  double reportedLatency() const { return latency; }

  bool EnsureVoice();
  double Now() const;
  double ClipLength() const;
  void StopVoices();

  AudioSource* owner;
  State state = State::Stopped;
  std::unique_ptr<audio::Voice> voice;
  std::shared_ptr<AudioClip> bound;  // the clip the voice holds
  audio::PlaybackClock clock;
  double pendingStart = 0.0;  // SetTime on a stopped source
  double latency = 0.0;
  // The mixing clock at which the voice stood at `offsetAnchor` (negative when not known): what
  // DspTimeOf counts from.
  double mixAnchor = -1.0, offsetAnchor = 0.0;
  // Where on the mixing clock a scheduled start is mixed (negative when none is waiting).
  double scheduledAt = -1.0;
  // Starts the voice (at once, or when the mixer reaches `mixTime` when that is not negative) and
  // the clock where the start will be heard.
  void Begin(double mixTime);

  struct Applied {
    float gain = -1.0f, pitch = -1.0f;
    bool loop = false;
    audio::FilterState filters;
  } applied;

  struct OneShot {
    std::unique_ptr<audio::Voice> voice;
    float scale = 1.0f;
    long long started = 0;  // order of starting: the oldest is reused when all are busy
    bool active = false;
  };
  std::array<OneShot, 4> oneShots;
  long long oneShotCount = 0;

  AudioLowPassFilter* lowPass = nullptr;
  AudioReverbFilter* reverb = nullptr;
};

}  // namespace tt

namespace tt::audio {
// Every live source is known to the audio system, which drives them once per frame.
void RegisterSource(AudioSource::Impl* source);
// Every registered source's gain, at once (after a mixer level changed).
void PushGains();
void UnregisterSource(AudioSource::Impl* source);
}  // namespace tt::audio
