#pragma once
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace tt::audio {

class SimulatedVoice;

// A device without sound: a clock fed by the frame time, voices whose position advances by
// dt * pitch, reported in blocks of `blockFrames` at `sampleRate` the way a mixer reports them
// (each report is the exact position at the block boundary, seen at the next poll). Samples are
// never touched, so nothing is decoded.
class SimulatedBackend final : public Backend {
 public:
  SimulatedBackend(int sampleRate, int blockFrames);
  ~SimulatedBackend() override;

  AudioBackendKind kind() const override { return AudioBackendKind::Simulated; }
  double Clock() const override { return clock_; }
  double ReportInterval() const override;
  void Advance(double dt) override;
  std::unique_ptr<Voice> CreateVoice() override;

  long long blocksReported() const { return blocks_; }

 private:
  friend class SimulatedVoice;
  void Remove(SimulatedVoice* voice);

  int sampleRate_, blockFrames_;
  double clock_ = 0.0;
  double frames_ = 0.0;  // device frames elapsed (fractional: frame times are not whole frames)
  long long blocks_ = 0;
  std::vector<SimulatedVoice*> voices_;
};

}  // namespace tt::audio
