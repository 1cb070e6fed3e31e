/*
 * Keeps one slot per finger and passes Press, Move and Release on to Input, except that a release
 * in the same frame as its press waits for the next BeginFrame.
 */
#include "engine/host/TouchFeed.h"

namespace tt {

void TouchFeed::BeginFrame() {
  for (int id = 0; id < Input::kMaxTouches; ++id) {
    Slot& s = slots_[static_cast<size_t>(id)];
    s.beganThisFrame = false;
    if (s.releasePending) {
      s.releasePending = false;
      Input::FeedTouch({id, s.releaseAt, TouchPhase::Ended});
    }
  }
}

void TouchFeed::Press(int id, Vector2 p) {
  if (!Valid(id)) return;
  Slot& s = slots_[static_cast<size_t>(id)];
  s.down = true;
  s.beganThisFrame = true;
  // A new press takes over the slot, so a held-back Ended must not reach it next frame.
  s.releasePending = false;
  Input::FeedTouch({id, p, TouchPhase::Began});
}

void TouchFeed::Move(int id, Vector2 p) {
  if (!Valid(id)) return;
  Slot& s = slots_[static_cast<size_t>(id)];
  if (!s.down) return;
  Input::FeedTouch({id, p, TouchPhase::Moved});
}

void TouchFeed::Release(int id, Vector2 p) {
  if (!Valid(id)) return;
  Slot& s = slots_[static_cast<size_t>(id)];
  if (!s.down) return;
  // Cleared at once even when Ended is held back, so later moves are ignored.
  s.down = false;
  if (s.beganThisFrame) {
    s.releasePending = true;
    s.releaseAt = p;
    Input::FeedTouch({id, p, TouchPhase::Moved});  // keeps Began this frame, at the release point
    return;
  }
  Input::FeedTouch({id, p, TouchPhase::Ended});
}

void TouchFeed::Reset() { slots_ = {}; }

}  // namespace tt
