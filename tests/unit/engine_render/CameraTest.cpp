/*
 * Checks how an orthographic camera maps between world units and screen pixels in both directions,
 * and which camera counts as the main one. Mapping depends on the camera's position, its
 * orthographicSize and the global Screen size, so the fixture saves that size and puts it back.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/Camera.h"

namespace tt::testing_render {
namespace {

class CameraTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    savedW_ = Screen::width;
    savedH_ = Screen::height;
  }
  void TearDown() override {
    Screen::width = savedW_;
    Screen::height = savedH_;
    RenderFixture::TearDown();
  }
  int savedW_ = 0, savedH_ = 0;
};

struct MappingCase {
  int screenW, screenH;
  Vector3 cameraAt;
  float size;
  Vector3 world;
  Vector2 expectedScreen;  // bottom-left origin
};

// Half the screen's height covers `size` units, so a unit is height / (2 * size) pixels on both
// axes. At 1080x1920 and size 5 that is 192, which puts (1, 1) at (540 + 192, 960 + 192) = (732,
// 1152).
TEST_F(CameraTest, WorldToScreenFollowsPositionSizeAndScreen) {
  const MappingCase cases[] = {
      {540, 960, {0, 0, -10}, 5.0f, {0, 0, 0}, {270, 480}},      // centre of the screen
      {540, 960, {0, 0, -10}, 5.0f, {0, 5, 0}, {270, 960}},      // top edge is size units up
      {540, 960, {0, 0, -10}, 5.0f, {-2.8125f, -5, 0}, {0, 0}},  // the width follows the aspect
      {540, 960, {1, 2, -10}, 5.0f, {1, 2, 0}, {270, 480}},      // the camera's position is the centre
      {1080, 1920, {0, 0, -10}, 5.0f, {1, 1, 0}, {732, 1152}},   // larger screen, more pixels per unit
      {1920, 1080, {0, 0, -10}, 4.0f, {8, 0, 0}, {960 + 8 * 135, 540}},  // landscape, zoomed in
  };
  for (const MappingCase& c : cases) {
    // Drops the last case's scene, so its camera cannot linger beside the new one.
    SceneManager::Instance().Reset();
    Camera* cam = nullptr;
    Load([&](Scene& s) { cam = s.FindObjectOfType<Camera>(); });
    Screen::width = c.screenW;
    Screen::height = c.screenH;
    cam->transform().localPosition = c.cameraAt;
    cam->orthographicSize = c.size;
    const Vector2 p = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(p.x, c.expectedScreen.x, 1e-3f) << c.screenW << "x" << c.screenH;
    EXPECT_NEAR(p.y, c.expectedScreen.y, 1e-3f) << c.screenW << "x" << c.screenH;
    const Vector3 back = cam->ScreenToWorldPoint(p);
    EXPECT_NEAR(back.x, c.world.x, 1e-4f);
    EXPECT_NEAR(back.y, c.world.y, 1e-4f);
    EXPECT_EQ(back.z, 0.0f) << "screen points land on the playfield's plane";
  }
}

// With no extent to spread pixels over, a screen point maps to the camera's own position instead
// of to infinity or NaN.
TEST_F(CameraTest, ZeroSizeDoesNotDivideByZero) {
  Camera* cam = nullptr;
  Load([&](Scene& s) { cam = s.FindObjectOfType<Camera>(); });
  cam->transform().localPosition = {3, 4, 0};
  cam->orthographicSize = 0.0f;
  const Vector3 w = cam->ScreenToWorldPoint({10, 10});
  EXPECT_EQ(w.x, 3.0f);
  EXPECT_EQ(w.y, 4.0f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOfTheLoadedScenes) {
  Camera* a = nullptr;
  Camera* b = nullptr;
  Load([&](Scene& s) {
    a = s.FindObjectOfType<Camera>();
    b = s.CreateGameObject("second")->AddComponent<Camera>();
  });
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  // Enabling puts a camera at the back of the order, so switching one off and on again can change
  // which is main.
  a->SetEnabled(true);
  EXPECT_EQ(Camera::main(), b) << "re-enabled later, so now second";

  Scene loose("loose", 5);
  loose.CreateGameObject("cam")->AddComponent<Camera>();
  loose.Activate();
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), a) << "a camera outside the loaded scenes never becomes main";

  // The loose scene's camera is still alive and enabled here, so the null below also shows that it
  // is never picked as a fallback.
  SceneManager::Instance().Reset();
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace tt::testing_render
