#include "engine/render/TimelinePlayer.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace tt {
namespace {

float Shape(Timeline::Ease ease, float u) {
  switch (ease) {
    case Timeline::Ease::Linear:
      return u;
    case Timeline::Ease::In:
      return u * u;
    case Timeline::Ease::Out:
      return 1.0f - (1.0f - u) * (1.0f - u);
    case Timeline::Ease::InOut:
      return u * u * (3.0f - 2.0f * u);
    case Timeline::Ease::Step:
      return u >= 1.0f ? 1.0f : 0.0f;
  }
  return u;
}

}  // namespace

float Timeline::Evaluate(const std::vector<Key>& keys, float t) {
  if (keys.empty()) return 0.0f;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Few keys per track: a straight walk is cheaper than a search and allocates nothing.
  size_t i = 1;
  while (keys[i].time < t) ++i;
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  const float span = b.time - a.time;
  const float u = span > 0.0f ? (t - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * Shape(b.ease, u);
}

void TimelinePlayer::Play(const Timeline* timeline) {
  timeline_ = timeline;
  time_ = 0.0;
  nextSignal_ = 0;
  if (!timeline_) {
    state_ = State::Idle;
    return;
  }
  state_ = State::Playing;
  // The first frame already shows the sequence's opening pose, and signals at time 0 fire at once.
  Advance(0.0f);
}

void TimelinePlayer::Stop() {
  if (state_ != State::Playing) return;
  state_ = State::Finished;
  stopped.Raise();
}

void TimelinePlayer::Advance(float dt) {
  if (state_ != State::Playing || !timeline_) return;
  time_ += dt;
  const float t = static_cast<float>(std::min<double>(time_, timeline_->duration));
  EvaluateAt(t);
  // A signal may play another timeline or stop this one; stop walking the old list then.
  const Timeline* playing = timeline_;
  while (state_ == State::Playing && timeline_ == playing && nextSignal_ < playing->signals.size() &&
         playing->signals[nextSignal_].time <= t) {
    const auto& s = playing->signals[nextSignal_++];
    if (s.fire) s.fire();
  }
  if (state_ == State::Playing && timeline_ == playing && time_ >= playing->duration) {
    state_ = State::Finished;
    stopped.Raise();
  }
}

void TimelinePlayer::Update() { Advance(Time::deltaTime); }

void TimelinePlayer::EvaluateAt(float t) {
  for (const auto& track : timeline_->tracks)
    if (track.apply && !track.keys.empty()) track.apply(Timeline::Evaluate(track.keys, t));
}

}  // namespace tt
