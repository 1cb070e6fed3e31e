#pragma once

namespace tt::audio {

// The output latency as the game should plan with it, from readings taken once a frame.
//
// Why: a sound server reports the latency of the last sample written, so the figure climbs by a
// whole write each time the mixer fills the buffer and falls with the clock until the next fill (on
// Pulse here a sawtooth from ~1 to ~37 ms, several times per frame). Planning with the reading of the
// moment (how early to ask for a sound, where a start will be heard) would move by that much from
// frame to frame for no reason in the output itself.
//
// How: the top of the sawtooth over the last `window` seconds, which is the buffer's real depth: a
// sample mixed now waits at most that long. A real rise (the server grew its buffer) is followed at
// once; a real fall once the window has passed over it. The window outlasts the slowest swing seen
// here: Pulse corrects its interpolated figure at each timing update, every 1.5 s once a stream has
// run a while. Fixed storage: no allocation per reading.
class LatencyTracker {
 public:
  explicit LatencyTracker(double window = 2.0) : window_(window) {}
  void Add(double now, double latency);
  double value() const { return value_; }  // 0 before the first reading
  void Reset();

 private:
  static constexpr int kSlots = 16;  // the window in slices: the top of each, the top of them all
  double window_;
  double sliceStart_[kSlots] = {};
  double sliceTop_[kSlots] = {};
  int current_ = -1;
  double value_ = 0.0;
};

// Counts readings into fixed bins so that a run's median and spread can be told at its end.
class LatencyHistogram {
 public:
  void Add(double seconds);
  long count() const { return count_; }
  double Percentile(double p) const;  // seconds; 0 without readings

 private:
  static constexpr int kBins = 800;  // 0.25 ms each, up to 200 ms
  static constexpr double kBinSeconds = 0.00025;
  long bins_[kBins] = {};
  long count_ = 0;
};

}  // namespace tt::audio
