#pragma once
#include <vector>

namespace tt::game {

// The arithmetic of the latency calibration: a click track of `beats` ticks at a fixed tempo, the
// first `leadIn` seconds after its start, and the player's taps on the same clock. Each tap is
// measured against the nearest tick; the proposal is the median of those distances once the taps
// far from the rest (a stumble, a double tap) are left out.
class Calibration {
 public:
  static constexpr int kMinTaps = 16;  // steady taps needed for a proposal

  float bpm = 100.0f;  // 0.6 s between ticks: a lag of up to 250 ms is still nearest its own tick
  int beats = 32;
  float leadIn = 1.2f;  // seconds of silence before the first tick

  float Crotchet() const { return 60.0f / bpm; }
  float BeatTime(int _beat) const { return leadIn + static_cast<float>(_beat) * Crotchet(); }
  // When the last tick has been heard and a late tap on it has had its time.
  float EndTime() const { return BeatTime(beats - 1) + 0.5f * Crotchet(); }

  void Reset() { offsets_.clear(); }
  // A tap at `_time` seconds of the click track. False (not counted) when it lies more than half a
  // beat before the first tick or after the last.
  bool AddTap(float _time);
  int TapCount() const { return static_cast<int>(offsets_.size()); }
  const std::vector<float>& Offsets() const { return offsets_; }

  struct Proposal {
    bool ready = false;  // enough steady taps
    int offsetMs = 0;    // positive: the taps come late, the sound reaches the player late
    int kept = 0;        // taps that entered the median
    int discarded = 0;   // taps left out as outliers
  };
  Proposal Propose() const { return Propose(offsets_); }
  // Outliers are taps further from the median than four times the median absolute deviation, and
  // never closer than 25 ms to it (steady taps spread a few ms; a stumble is tens of ms off). The
  // result is rounded to whole milliseconds and kept within -250..250.
  static Proposal Propose(std::vector<float> _offsets);

 private:
  std::vector<float> offsets_;  // seconds from the nearest tick, one per counted tap
};

}  // namespace tt::game
