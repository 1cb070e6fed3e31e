#pragma once
#include "engine/core/Component.h"

namespace tt {

class AudioSource;

// Filters live beside the AudioSource on the same object and act on it while enabled (SetEnabled
// switches them). On OpenAL they are EFX filters; on the simulated device they only record state.
class AudioSourceFilter : public Component {
 public:
  ~AudioSourceFilter() override;
  void Awake() override;
  void OnEnable() override;
  AudioSource* source() const { return source_; }

 protected:
  enum class Kind { LowPass, Reverb };
  explicit AudioSourceFilter(Kind kind) : kind_(kind) {}

 private:
  friend class AudioSource;
  void Find();
  void Attach(bool on);
  Kind kind_;
  AudioSource* source_ = nullptr;
};

class AudioLowPassFilter : public AudioSourceFilter {
 public:
  AudioLowPassFilter() : AudioSourceFilter(Kind::LowPass) {}
  float cutoffFrequency = 5000.0f;  // Hz, 10..22000
  // Kept for the designers' values; EFX's low-pass has no resonance, so it changes nothing there.
  float lowpassResonanceQ = 1.0f;
};

class AudioReverbFilter : public AudioSourceFilter {
 public:
  AudioReverbFilter() : AudioSourceFilter(Kind::Reverb) {}
  float dryLevel = 0.0f;       // mB, -10000..0: level of the unreverberated sound
  float room = -1000.0f;       // mB, -10000..0: level of the reverberation
  float decayTime = 1.49f;     // s, 0.1..20
  float decayHFRatio = 0.83f;  // 0.1..2
};

}  // namespace tt
