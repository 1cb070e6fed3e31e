#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tt {

// A sequence authored once and played by a TimelinePlayer: curves that drive values of scene objects
// over time, and signals that fire once when the play head passes their time.
struct Timeline {
  enum class Ease { Linear, In, Out, InOut, Step };
  struct Key {
    float time = 0.0f;
    float value = 0.0f;
    Ease ease = Ease::Linear;  // how the curve reaches this key from the previous one
  };
  struct Track {
    std::vector<Key> keys;              // by rising time
    std::function<void(float)> apply;   // receives the curve's value every evaluated frame
  };
  struct Signal {
    float time = 0.0f;
    std::function<void()> fire;
  };

  std::string name;
  float duration = 0.0f;
  std::vector<Track> tracks;
  std::vector<Signal> signals;  // by rising time

  // The curve's value at time t: held before the first key and after the last.
  static float Evaluate(const std::vector<Key>& keys, float t);
};

// Plays one timeline at a time on the frame clock. Evaluating writes every track at the play head;
// signals whose time the head reaches fire once, in order; at the end the tracks rest at their last
// value and `stopped` is raised.
class TimelinePlayer : public Component {
 public:
  enum class State { Idle, Playing, Finished };

  // Starts `timeline` from its beginning (null stops). The timeline must outlive its play.
  void Play(const Timeline* timeline);
  void Stop();
  const Timeline* playable() const { return timeline_; }
  State state() const { return state_; }
  double time() const { return time_; }

  // Moves the head by dt seconds (Update does this with the frame time).
  void Advance(float dt);
  void Update() override;

  Event<> stopped;

 private:
  void EvaluateAt(float t);
  const Timeline* timeline_ = nullptr;
  State state_ = State::Idle;
  double time_ = 0.0;
  size_t nextSignal_ = 0;
};

}  // namespace tt
