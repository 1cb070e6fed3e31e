#pragma once
#include <memory>

#include "engine/audio/AudioSystem.h"

namespace tt {
class AudioClip;
}

// The narrow seam between AudioSource and whatever produces sound. A back end owns a clock and
// makes voices; a voice plays one clip. Everything a source knows about timing comes through
// Voice::Poll and Backend::Clock, exactly what a hardware device would tell it.
namespace tt::audio {

struct FilterState {
  bool lowPass = false;
  float cutoffFrequency = 5000.0f;  // Hz
  float lowpassResonanceQ = 1.0f;
  bool reverb = false;
  float dryLevel = 0.0f;  // mB
  float room = -1000.0f;  // mB
  float decayTime = 1.49f;
  float decayHFRatio = 0.83f;
  bool operator==(const FilterState&) const = default;
};

enum class VoiceState { Stopped, Playing, Paused };

struct VoiceStatus {
  VoiceState state = VoiceState::Stopped;
  double offset = 0.0;   // clip seconds the device has reached (for loops: within the clip)
  double latency = 0.0;  // seconds of device time until that position is heard (0 when unknown)
  bool fresh = false;    // a new position report since the last poll
  // The mixing clock (Backend::MixClock) at the moment the voice stood at `offset`, where the device
  // tells both together; negative when it does not. A scheduled voice still in its lead-in reports a
  // negative offset.
  double mixClock = -1.0;
};

class Voice {
 public:
  virtual ~Voice() = default;
  // False when the clip cannot be played (decoding failed; the clip has logged why).
  virtual bool SetClip(const std::shared_ptr<AudioClip>& clip) = 0;
  virtual void Start(double offset) = 0;  // from `offset`, whatever the state was
  // From `offset` once the mixer reaches `mixTime` on Backend::MixClock, to the sample; at once when
  // that moment has passed. The voice counts as playing from the call on.
  virtual void StartAt(double offset, double mixTime) {
    (void)mixTime;
    Start(offset);
  }
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void Stop() = 0;  // and rewind
  virtual void Seek(double offset) = 0;
  virtual void SetParams(float gain, float pitch, bool loop) = 0;
  virtual void SetFilters(const FilterState& filters) = 0;
  virtual VoiceStatus Poll() = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual AudioBackendKind kind() const = 0;
  // Seconds on the clock that positions are extrapolated with: a steady clock for a real device,
  // the frame time fed to Advance for the others.
  virtual double Clock() const = 0;
  // The longest the device goes without a new position report while a voice plays.
  virtual double ReportInterval() const = 0;
  // Seconds of output the mixer has made: a sample mixed next takes its place at this time. Steps in
  // the device's periods; sounds scheduled on it keep their distance to the sample whatever the
  // output's latency.
  virtual double MixClock() const { return Clock(); }
  // Seconds from mixing a sample to hearing it, to plan with: the depth of the output's buffer as
  // tracked over the last moments, steady while the buffer's fill level comes and goes (0 where the
  // device tells nothing).
  virtual double OutputLatency() const { return 0.0; }
  // The place on MixClock that is being heard now. Runs on smoothly with the clock, where MixClock
  // steps by periods and the latency of the moment rises and falls with them.
  virtual double HeardClock() const { return MixClock() - OutputLatency(); }
  virtual void Advance(double dt) = 0;
  virtual std::unique_ptr<Voice> CreateVoice() = 0;
};

// The back end in use (null before Init and after Shutdown).
Backend* CurrentBackend();

}  // namespace tt::audio
