#include <gtest/gtest.h>

#include "engine/host/SdlEvents.h"
#include "engine/input/Input.h"

namespace tt {
namespace {

SDL_Event Wheel(int x, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.x = x;
  e.wheel.y = y;
  e.wheel.direction = direction;
  e.wheel.which = which;
  return e;
}

// Wheel steps add up within a frame, a flipped wheel reports as the user means it, SDL's copy of a
// touch is no wheel, and the next frame starts from nothing.
TEST(WheelTest, StepsAddUpPerFrameAndClear) {
  Input::Reset();
  SdlEventTranslator events;
  events.SetWindowGeometry(540, 960, 540, 960);
  events.BeginFrame();
  HostRequests r;
  events.Handle(Wheel(0, 1), r);
  events.Handle(Wheel(0, 2), r);
  events.Handle(Wheel(1, 0, SDL_MOUSEWHEEL_FLIPPED), r);
  events.Handle(Wheel(0, 5, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID), r);
  EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{-1, 3}));
  events.BeginFrame();
  EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 0}));
  Input::Reset();
}

}  // namespace
}  // namespace tt
