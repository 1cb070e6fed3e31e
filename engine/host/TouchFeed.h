#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace tt {

// Feeds touches into Input so that no tap is lost: a touch that begins and ends between two frames
// is reported as Began in one frame and Ended in the next, instead of only as Ended.
class TouchFeed {
 public:
  // Call right after Input::BeginFrame: delivers the releases held back from the last frame.
  void BeginFrame();
  void Press(int fingerId, Vector2 position);
  void Move(int fingerId, Vector2 position);     // ignored for a finger that is not down
  void Release(int fingerId, Vector2 position);  // ignored for a finger that is not down
  void Reset();

 private:
  struct Slot {
    bool down = false;
    bool beganThisFrame = false;
    bool releasePending = false;
    Vector2 releaseAt{};
  };
  static bool Valid(int fingerId) { return fingerId >= 0 && fingerId < Input::kMaxTouches; }
  std::array<Slot, Input::kMaxTouches> slots_{};
};

}  // namespace tt
