/*
 * Sends gusts to a wind arrow and checks its mirroring, its slide and its fade. SetUp builds the
 * arrow, activates the scene and runs one frame, so the tests call MoveTo on an arrow whose scene
 * is already running. From there each Step lowers the opacity by 2 / 64 = 1/32 until IsShowing
 * turns false.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ModeFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/modes/WindArrow.h"

namespace tt::game::testing {
namespace {

class WindArrowTest : public ModeFixture, public ::testing::WithParamInterface<float> {
 protected:
  void SetUp() override {
    ModeFixture::SetUp();
    GameObject* go = scene->CreateGameObject("Arrow");
    go->transform().localPosition = kRest;
    // Three different values, so a mirroring that also touched y or z would be noticed.
    go->transform().localScale = {1.0f, 2.0f, 3.0f};
    sprite = go->AddComponent<SpriteRenderer>();
    sprite->color = {0.2f, 0.5f, 0.7f, 0.0f};
    arrow = go->AddComponent<WindArrow>();
    arrow->distance = 1.5f;
    arrow->fadeSpeed = 2.0f;  // half a second: 32 frames of 1/64 s
    scene->Activate();
    Step();
  }

  static constexpr Vector3 kRest{0.0f, -0.5f, 0.25f};
  SpriteRenderer* sprite = nullptr;
  WindArrow* arrow = nullptr;
};

TEST_P(WindArrowTest, PointsTheWindsWaySlidesToItsSideAndVanishesInOneOverFadeSpeedSeconds) {
  const float dir = GetParam();
  arrow->MoveTo(dir);
  Transform& t = arrow->transform();
  EXPECT_FLOAT_EQ(t.localScale.x, -dir) << "the picture points left; the scale mirrors it to the wind";
  EXPECT_FLOAT_EQ(t.localScale.y, 2.0f);
  EXPECT_FLOAT_EQ(t.localScale.z, 3.0f);
  EXPECT_EQ(t.position(), kRest) << "a gust shows first at the resting place";

  // Positions are multiplied by dir below, so one set of checks serves both sides.
  float lastX = kRest.x;
  int frames = 0;
  while (arrow->IsShowing() && frames < 1000) {
    Step();
    ++frames;
    const Vector3 p = t.position();
    EXPECT_FLOAT_EQ(p.y, kRest.y);
    EXPECT_FLOAT_EQ(p.z, kRest.z);
    if (arrow->IsShowing()) {
      // Faster as it fades: it closes (1 - alpha) of the remaining way each frame, so it may reach
      // the end a little before it has faded out.
      EXPECT_GE(p.x * dir, lastX * dir) << "frame " << frames << ": moves towards the wind's side";
      if (frames == 1) {
        // This needs the alpha lowered before the move: at 31/32 the first step covers 1.5 / 32,
        // about 0.047, while at full alpha it would cover nothing.
        EXPECT_GT(p.x * dir, 0.0f);
      }
      EXPECT_LE(std::fabs(p.x), 1.5f + 1e-5f) << "never past its distance";
      EXPECT_NEAR(sprite->color.a, 1.0f - 2.0f * kDt * static_cast<float>(frames), 1e-5f);
    }
    lastX = p.x;
  }
  EXPECT_EQ(frames, 32) << "1 / fadeSpeed seconds";
  EXPECT_FLOAT_EQ(sprite->color.a, 0.0f);
  EXPECT_FLOAT_EQ(t.position().x, 1.5f * dir) << "the last frame of the fade reaches the end";
  EXPECT_FLOAT_EQ(sprite->color.r, 0.2f) << "only the opacity is faded";

  Step();
  EXPECT_EQ(t.position(), kRest) << "back at rest once the gust is over";
  EXPECT_FLOAT_EQ(sprite->color.a, 0.0f);
  EXPECT_FLOAT_EQ(t.localScale.x, -dir) << "it keeps pointing the last gust's way";
}

INSTANTIATE_TEST_SUITE_P(BothSides, WindArrowTest, ::testing::Values(-1.0f, 1.0f),
                         [](const auto& p) { return p.param < 0 ? "Left" : "Right"; });

// Runs without a parameter, so GetParam() must not be called here.
TEST_F(WindArrowTest, ANewGustRestartsTheFadeFromFullOpacity) {
  arrow->MoveTo(-1.0f);
  Steps(20);
  // By now the alpha is down to 1 - 20/32 = 0.375.
  arrow->MoveTo(1.0f);
  EXPECT_FLOAT_EQ(arrow->Alpha(), 1.0f);
  Step();
  EXPECT_GT(arrow->transform().position().x, -1.5f) << "heads for the new side from where it stood";
  // With the Step above this makes 32 frames, the last of the fade; one more would put the arrow
  // back at rest.
  Steps(31);
  EXPECT_TRUE(!arrow->IsShowing());
  EXPECT_FLOAT_EQ(arrow->transform().position().x, 1.5f);
}

}  // namespace
}  // namespace tt::game::testing
