#include "engine/audio/PlaybackClock.h"

#include <algorithm>
#include <cmath>

namespace tt::audio {

void PlaybackClock::Start(double now, double position, double rate, double length, bool loop) {
  mode_ = Mode::Running;
  rate_ = rate;
  length_ = length;
  loop_ = loop;
  ResetBounds(now, position);
}

void PlaybackClock::ResetBounds(double now, double position) {
  anchor_ = now;
  prevPoll_ = now;
  est_ = out_ = lastReport_ = position;
  lo_ = -kInf;
  hi_ = cap_ = kInf;
}

void PlaybackClock::Stop() {
  mode_ = Mode::Stopped;
  est_ = out_ = lastReport_ = 0.0;
  lo_ = -kInf;
  hi_ = cap_ = kInf;
}

void PlaybackClock::Advance(double now) {
  // cap_ is left out on purpose: it is a fixed place in the clip, not a limit that runs with the
  // clock.
  if (mode_ == Mode::Running && now > anchor_) {
    const double step = (now - anchor_) * rate_;
    est_ += step;
    lo_ += step;
    hi_ += step;
  }
  anchor_ = std::max(anchor_, now);
}

double PlaybackClock::Clamp(double estimate) const {
  double e = std::min(estimate, std::min(hi_, cap_));
  // The floor comes after the upper limits, so it wins a conflict: with hi_ at 1.00 and out_ at
  // 1.02 the result is 1.02, and time stands still until the bounds catch up.
  e = std::max(e, out_);
  if (!loop_ && length_ > 0.0) e = std::min(e, std::max(length_, out_));
  return e;
}

void PlaybackClock::Pause(double now) {
  if (mode_ != Mode::Running) return;
  Advance(now);
  est_ = out_ = Clamp(est_);
  mode_ = Mode::Frozen;
}

void PlaybackClock::Resume(double now) {
  if (mode_ != Mode::Frozen) return;
  mode_ = Mode::Running;
  anchor_ = now;
  // A report is only known to be newer than the resume if it arrives after it.
  prevPoll_ = now;
}

void PlaybackClock::Seek(double now, double position) {
  if (mode_ == Mode::Stopped) return;
  ResetBounds(now, position);
}

void PlaybackClock::SetRate(double now, double rate) {
  // Time already elapsed is counted at the old rate before the new one applies.
  Advance(now);
  rate_ = rate;
}

void PlaybackClock::SetLoop(double now, bool loop) {
  if (loop == loop_) return;
  Advance(now);
  if (loop_ && length_ > 0.0) {
    // Leaving a loop: carry on from the place within the clip, not from the unwrapped total.
    const double inClip = std::fmod(est_, length_);
    const double shift = est_ - inClip;
    est_ = inClip;
    // The estimate may have entered a new lap that was not handed out yet: with a 4 s clip, est_
    // 8.05 and out_ 7.95, the shift is 8 and out_ would become -0.05.
    out_ = std::max(0.0, out_ - shift);
    lo_ -= shift;
    hi_ -= shift;
    cap_ -= shift;
    lastReport_ -= shift;
  }
  loop_ = loop;
}

void PlaybackClock::Report(double now, double reported, bool fresh, double reportInterval) {
  if (mode_ != Mode::Running) return;
  Advance(now);
  if (fresh) {
    double r = reported;
    if (loop_ && length_ > 0.0) {
      // The device wraps; pick the lap that puts the report nearest to where we think we are.
      const double laps = std::max(0.0, std::round((est_ - r) / length_));
      // With a 4 s clip, est_ 8.1 and a report of 3.9, round(4.2 / 4) is 1 lap, so r becomes 7.9.
      r += laps * length_;
    }
    lo_ = r;
    hi_ = r + std::max(0.0, now - prevPoll_) * rate_;
    cap_ = r + reportInterval * rate_;
    lastReport_ = r;
    est_ = std::max(est_, lo_);
  }
  est_ = out_ = Clamp(est_);
  prevPoll_ = now;
}

double PlaybackClock::Position(double now) const {
  switch (mode_) {
    case Mode::Stopped:
      return 0.0;
    case Mode::Frozen:
      return Wrap(out_);
    case Mode::Running:
      break;
  }
  const double step = now > anchor_ ? (now - anchor_) * rate_ : 0.0;
  double e = est_ + step;
  // Same limits as Clamp, but this const method does not move the anchor, so hi_ is shifted by the
  // step here.
  e = std::min(e, std::min(hi_ + step, cap_));
  e = std::max(e, out_);
  if (!loop_ && length_ > 0.0) e = std::min(e, std::max(length_, out_));
  out_ = e;
  return Wrap(e);
}

double PlaybackClock::Wrap(double unwrapped) const {
  if (length_ <= 0.0) return std::max(0.0, unwrapped);
  if (loop_) return std::fmod(std::max(0.0, unwrapped), length_);
  // Below 0 while a start is still on its way to the speaker.
  return std::min(unwrapped, length_);
}

}  // namespace tt::audio
