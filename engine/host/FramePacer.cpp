#include "engine/host/FramePacer.h"

namespace tt {

FramePacer::FramePacer(double refreshHz, bool vsyncReported)
    : period_(1.0 / (refreshHz > 0.0 ? refreshHz : 60.0)), capped_(!vsyncReported) {}

FramePacer::Decision FramePacer::FrameDone(double now, bool hidden) {
  Decision d;
  if (havePrevious_ && !capped_) {
    if (hidden) {
      warmup_ = kWarmupFrames;
      sampled_ = fast_ = 0;
    } else if (warmup_ > 0) {
      --warmup_;
    } else {
      ++sampled_;
      if (now - previous_ < 0.5 * period_) ++fast_;
      if (sampled_ == kSampleFrames) {
        if (fast_ >= kFastFramesToCap) {
          capped_ = true;
          d.disableVsync = true;
        }
        sampled_ = fast_ = 0;
      }
    }
  }
  havePrevious_ = true;
  previous_ = now;

  if (!capped_ && !hidden) {
    deadline_ = now;
    d.sleepUntil = now;
    return d;
  }
  // Deadlines a period apart keep the average rate exact; after a stall the schedule restarts
  // from now instead of racing to catch up.
  deadline_ += period_;
  if (deadline_ < now) deadline_ = now;
  d.sleepUntil = deadline_;
  return d;
}

}  // namespace tt
