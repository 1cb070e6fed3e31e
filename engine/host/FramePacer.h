#pragma once

namespace tt {

// Keeps the desktop loop from spinning a core where presents do not wait for vertical sync (a
// virtual display, some drivers, a minimised window). It watches how long whole frames take: when
// most frames of a sample finish in under half a refresh period although vsync was asked for, vsync
// is not working and the loop is paced by sleeping to the display's rate from then on.
// Times are seconds on a monotonic clock; the caller sleeps, so the logic is testable.
class FramePacer {
 public:
  static constexpr int kWarmupFrames = 5;  // the first frames after start or restore are unsteady
  static constexpr int kSampleFrames = 30;
  static constexpr int kFastFramesToCap = 20;

  // `refreshHz` <= 0 means unknown (60 Hz is assumed). `vsyncReported`: the renderer says its
  // presents wait for vertical sync; without that the loop is paced from the first frame.
  FramePacer(double refreshHz, bool vsyncReported);

  struct Decision {
    double sleepUntil = 0.0;    // sleep until this time; not later than now means no sleep
    bool disableVsync = false;  // vsync was just found ineffective: switch it off and pace alone
  };
  // Call once per frame after presenting. `hidden`: the window is minimised (presents may not wait).
  Decision FrameDone(double now, bool hidden);
  // The window came back: look again after a warm-up.
  void Restored() { warmup_ = kWarmupFrames; }

  bool capping() const { return capped_; }
  double period() const { return period_; }

 private:
  double period_;
  bool capped_;
  bool havePrevious_ = false;
  double previous_ = 0.0, deadline_ = 0.0;
  int warmup_ = kWarmupFrames, sampled_ = 0, fast_ = 0;
};

}  // namespace tt
