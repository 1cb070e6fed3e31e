#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace tt {

class Sprite;
class SpriteRenderer;

// A state of an animation controller: a clip of sprite frames shown at a frame rate. A clip that
// does not loop holds its last frame, or moves on to `next` when it has one.
struct AnimationState {
  std::string name;
  std::vector<std::shared_ptr<Sprite>> frames;
  float frameRate = 12.0f;  // frames per second
  bool loop = false;
  int next = -1;  // state entered when a non-looping clip has played out; -1 holds the last frame

  float Length() const { return static_cast<float>(frames.size()) / frameRate; }
};

// A change of state fired by a named trigger, from one state or (from = -1) from any state. Where
// both kinds match, the one from the current state wins.
struct AnimatorTransition {
  int from = -1;
  int trigger = 0;
  int to = 0;
};

// The states, triggers and transitions of one animated character, shared by every animator that
// plays it. Loaded from a small JSON file beside the art:
//   {"default": "Idle",
//    "states": [{"name": "Idle", "frames": ["idle_0.svg", "idle_1.svg"], "fps": 2, "loop": true},
//               {"name": "Hit", "frames": ["hit_0.svg"], "fps": 12, "next": "Idle"}],
//    "transitions": [{"from": "*", "trigger": "Hit", "to": "Hit"}]}
// Frame files are relative to the JSON file. The triggers are the names the transitions use.
class AnimatorController {
 public:
  static constexpr int kMaxTriggers = 32;

  // Null with a message in *error naming the file and the field when the file is missing, is not
  // JSON, or describes an impossible controller (no states, a clip without frames, a rate that is
  // not positive, a state named twice, a transition or `next` to a state that does not exist, a
  // frame picture that does not load).
  static std::shared_ptr<AnimatorController> Load(const std::string& path, float pixelsPerUnit,
                                                  std::string* error);
  // The same from JSON text; `origin` names it in messages and `baseDir` is where frames are found.
  static std::shared_ptr<AnimatorController> Parse(std::string_view json, const std::string& origin,
                                                   const std::string& baseDir, float pixelsPerUnit,
                                                   std::string* error);

  std::vector<AnimationState> states;
  std::vector<std::string> triggers;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  int FindState(std::string_view name) const;    // -1 when there is none
  int FindTrigger(std::string_view name) const;  // -1 when there is none
};

// Plays an AnimatorController on the sprite renderer of its object: triggers fired during a frame
// change the state in that frame's late pass, and the clip advances by the frame time times `speed`
// (0 freezes it on its frame; a trigger still changes the state).
class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> runtimeAnimatorController;
  float speed = 1.0f;
  // The renderer the frames are shown on; the one on the same object when left unset.
  SpriteRenderer* target = nullptr;

  // Queues a trigger for this frame's late pass. A trigger that no transition from the state then
  // current takes is dropped, so a trigger never waits around to fire in some later situation.
  // An unknown name is reported once per animator and otherwise ignored.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // Enters a state at its first frame at once, as a transition would.
  void Play(std::string_view stateName);

  int currentState() const { return state_; }
  std::string_view currentStateName() const;
  int currentFrame() const { return frame_; }
  float stateTime() const { return time_; }  // seconds of clip played in the current state

  void Awake() override;
  void LateUpdate() override;

 private:
  void Enter(int state);
  void Show();

  int state_ = -1;
  int frame_ = 0;
  float time_ = 0.0f;
  std::array<int8_t, 16> queue_{};
  int queued_ = 0;
  bool reportedUnknown_ = false;
};

}  // namespace tt
