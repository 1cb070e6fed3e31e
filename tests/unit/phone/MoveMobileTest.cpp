// The phone's slide: in from the right edge while the phone is live, out again when it is not.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "game/phone/shell/MobileState.h"
#include "game/phone/shell/MoveMobile.h"

namespace tt::game {
namespace {

// A small scene holding only the slide and the state it reads. The screen size and the live flag
// are set before Activate, because MoveMobile takes its two places from the screen at the start.
struct SlideScene {
  Scene scene{"slide", 0};
  MobileState* state = nullptr;
  MoveMobile* move = nullptr;
  ui::RectTransform* rect = nullptr;

  SlideScene(int w, int h, bool active) {
    Time::Reset();
    Screen::width = w;
    Screen::height = h;
    auto* canvas = ui::CreateCanvas(scene, "Canvas");
    GameObject* phone = ui::CreateUiObject(scene, "Phone", canvas->gameObject());
    rect = ui::RectOf(phone);
    state = scene.CreateGameObject("State")->AddComponent<MobileState>();
    state->mobileIsActive = active;
    move = phone->AddComponent<MoveMobile>();
    move->mobileState = state;
    move->mobileRect = rect;
    scene.Activate();
  }
  // The screen size is static and outlives the scene, so it is put back for whichever test runs
  // next in this process.
  ~SlideScene() {
    Screen::width = 540;
    Screen::height = 960;
  }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
      Time::Advance(dt);
      scene.Update();
    }
  }
  Vector3 At() const { return rect->transform().position(); }
};

void ExpectNear(Vector3 a, Vector3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(MoveMobileTest, ThePlacesComeFromTheScreenAtStartAndStayWhenItChanges) {
  struct Case {
    int w, h;
  } cases[] = {{540, 960}, {1920, 1080}, {700, 700}};
  // Each size needs a scene of its own, since the places are taken once. For 1920 by 1080 the
  // hidden place is (2880, 540) and the shown one (960, 540): one full width apart, at the same
  // height.
  for (const Case& c : cases) {
    SlideScene s(c.w, c.h, true);
    s.Frames(1);  // the places are taken before the first frame
    ExpectNear(s.move->hidePosition, {1.5f * c.w, 0.5f * c.h, 0}, 1e-3f, "hide");
    ExpectNear(s.move->showPosition, {0.5f * c.w, 0.5f * c.h, 0}, 1e-3f, "show");
    // Places worked out again from this size would put the shown one at (50, 100), far outside the
    // tolerance.
    Screen::width = 100;
    Screen::height = 200;
    s.Frames(3);
    ExpectNear(s.move->showPosition, {0.5f * c.w, 0.5f * c.h, 0}, 1e-3f, "show after resize");
  }
}

TEST(MoveMobileTest, EachFrameCoversAFifthOfTheRemainingDistanceWhateverItsLength) {
  // Two frame rates: the step is per frame, so the same number of frames lands in the same place.
  for (const float dt : {1.0f / 30.0f, 1.0f / 144.0f}) {
    SlideScene s(1000, 800, false);
    // On a screen 1000 wide the hidden place is x 1500, so an inactive phone put there has no
    // distance left to cover.
    s.rect->transform().SetPosition({1500, 400, 0});
    s.Frames(1, dt);
    ExpectNear(s.At(), {1500, 400, 0}, 0.01f, "waits hidden");
    s.state->mobileIsActive = true;
    s.Frames(1, dt);
    // From x 1500 towards 500: a fifth of 1000.
    ExpectNear(s.At(), {1300, 400, 0}, 0.01f, "first frame");
    // 800 remain after the first frame, and a fifth of that is 160: 1300 - 160 = 1140.
    s.Frames(1, dt);
    ExpectNear(s.At(), {1140, 400, 0}, 0.01f, "second frame");
    // The distance shrinks by a factor of 0.8 per frame and never quite reaches zero. After 62
    // moving frames about 0.001 of the 1000 is left, well within the 0.5 allowed.
    s.Frames(60, dt);
    ExpectNear(s.At(), s.move->showPosition, 0.5f, "arrived");
  }
}

TEST(MoveMobileTest, AnInactivePhoneSlidesBackOutToTheRight) {
  SlideScene s(540, 960, true);
  s.rect->transform().SetPosition({270, 480, 0});
  s.Frames(1);
  ExpectNear(s.At(), s.move->showPosition, 0.01f, "stays while live");
  s.state->DeactivateMobile();
  s.Frames(1);
  // The hidden place is x 810, which is 540 away from 270, so the first frame covers 108 and ends
  // at 378.
  EXPECT_NEAR(s.At().x, 270.0f + 0.2f * 540.0f, 0.01f);
  s.Frames(60);
  ExpectNear(s.At(), s.move->hidePosition, 0.5f, "gone");
}

}  // namespace
}  // namespace tt::game
