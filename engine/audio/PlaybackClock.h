#pragma once
#include <limits>

namespace tt::audio {

// Turns a device's coarse position reports into a playback time good enough to judge hits by.
//
// Why: a device tells a source's position only when it mixes a block (1024 frames at 48 kHz is
// 21.3 ms), and the game samples it once per frame (16.7 ms), so the raw report is up to a block
// plus a frame stale, and stale by a different amount every frame. A rhythm game judges a press to
// a few milliseconds, so the raw report is useless for that, and merely smoothing it lags.
//
// How: between reports the position runs on with the clock (times pitch). Every report is a fact
// about the past: the device had reached `r` at the moment it mixed, which lies between our
// previous poll and this one. So, right now, the true position is at least `r` (lower bound) and
// at most `r` plus the time since the previous poll (upper bound); and until the next report is
// due it cannot pass `r` plus one report interval. Both bounds then run on with the clock. The
// estimate is pushed up to the lower bound when it falls behind and held at the upper bound when
// it runs ahead, never moved backwards: an early report that was observed late only ever makes the
// estimate lag, and the first report observed close to its mixing moment pulls the estimate to
// within a fraction of a frame of the truth, where the bounds keep it. On a device whose clock
// matches ours the estimate is then exact to the frame clock's resolution; with drift or a stall
// the bounds bring it back without a step backwards.
//
// Positions are kept unwrapped (seconds played since the start, growing through loops) so that
// "never backwards" survives a loop; the wrap is applied only when handing the time out.
class PlaybackClock {
 public:
  void Start(double now, double position, double rate, double length, bool loop);
  void Stop();
  void Pause(double now);
  void Resume(double now);
  void Seek(double now, double position);
  void SetRate(double now, double rate);
  void SetLoop(double now, bool loop);

  // One poll of the device. `reported` is the device's position in the clip (latency already
  // taken off); `fresh` tells whether it is a new report since the previous poll.
  void Report(double now, double reported, bool fresh, double reportInterval);

  // Seconds into the clip at clock time `now`: monotone within one play, frozen while paused, 0
  // when stopped. Negative at first when the play started below 0 (a sound not yet heard).
  double Position(double now) const;
  bool running() const { return mode_ == Mode::Running; }
  bool paused() const { return mode_ == Mode::Frozen; }
  // The last raw report (in the clip), for tests and measurements.
  double lastReport() const { return Wrap(lastReport_); }

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  enum class Mode { Stopped, Running, Frozen };
  void Advance(double now);
  void ResetBounds(double now, double position);
  double Clamp(double estimate) const;
  double Wrap(double unwrapped) const;

  Mode mode_ = Mode::Stopped;
  double anchor_ = 0.0;  // clock time at which est_, lo_ and hi_ hold
  double est_ = 0.0, lo_ = -kInf, hi_ = kInf;
  double cap_ = kInf;  // hi_ never passes this before the next report
  double lastReport_ = 0.0;
  double prevPoll_ = 0.0;
  double rate_ = 1.0;
  double length_ = 0.0;
  bool loop_ = false;
  mutable double out_ = 0.0;  // the largest position handed out so far
};

}  // namespace tt::audio
