/*
 * Reduces jittery latency readings to the maximum over a ring of time slices, and bins readings so
 * that percentiles need no stored samples.
 */
#include "engine/audio/LatencyTracker.h"

#include <algorithm>
#include <cmath>

namespace tt::audio {

void LatencyTracker::Reset() {
  current_ = -1;
  value_ = 0.0;
}

void LatencyTracker::Add(double now, double latency) {
  // Negated so that NaN is dropped too.
  if (!(latency >= 0.0)) return;
  // 0.125 s with the default 2 s window.
  const double slice = window_ / kSlots;
  if (current_ < 0) {
    current_ = 0;
    for (int i = 0; i < kSlots; ++i) {
      sliceStart_[i] = now;
      sliceTop_[i] = latency;
    }
  } else if (now - sliceStart_[current_] >= slice) {
    current_ = (current_ + 1) % kSlots;
    sliceStart_[current_] = now;
    sliceTop_[current_] = latency;
  } else {
    sliceTop_[current_] = std::max(sliceTop_[current_], latency);
  }
  // Slices older than the window (after a pause in the readings) no longer count.
  double top = sliceTop_[current_];
  for (int i = 0; i < kSlots; ++i)
    if (now - sliceStart_[i] < window_) top = std::max(top, sliceTop_[i]);
  value_ = top;
}

void LatencyHistogram::Add(double seconds) {
  if (!(seconds >= 0.0)) return;
  const int bin = std::min(kBins - 1, static_cast<int>(seconds / kBinSeconds));
  ++bins_[bin];
  ++count_;
}

double LatencyHistogram::Percentile(double p) const {
  if (count_ == 0) return 0.0;
  // Five readings at p = 0.5 give ceil(2.5) = 3, the third smallest; the lower clamp lets p = 0
  // find the smallest.
  const long rank = std::clamp(static_cast<long>(std::ceil(p * static_cast<double>(count_))), 1L, count_);
  long seen = 0;
  for (int i = 0; i < kBins; ++i) {
    seen += bins_[i];
    // The bin's middle, within 0.125 ms of the reading, except in the last bin, which also
    // collects longer latencies.
    if (seen >= rank) return (i + 0.5) * kBinSeconds;
  }
  return kBins * kBinSeconds;
}

}  // namespace tt::audio
