// The playfield's head-up display on windows of every shape: the camera shows the same height of
// playfield whatever the width, so on a wide window the HUD must scale with the height too, or its
// words slide off the table and off the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/core/BallMove.h"
#include "game/core/PositionsManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/platform/PlatformSettings.h"

namespace tt {
namespace {

class HudLayoutTest : public ::testing::Test {
 protected:
  void TearDown() override { main_.Stop(); }
  testing_scene::MainSceneHarness main_;
};

TEST_F(HudLayoutTest, EveryPartIsOnScreenAndTheGradeLiesBelowTheGirlsRow) {
  struct Case {
    int width, height;
  } cases[] = {{540, 960}, {1080, 2400}, {1920, 1080}, {1280, 720}, {1000, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ASSERT_TRUE(main_.Start({.platform = game::EnumPlatform::Mobile, .screenWidth = c.width, .screenHeight = c.height}))
        << main_.error();
    Scene* scene = main_.scene();
    for (int i = 0; i < 3; ++i) {
      Input::BeginFrame();
      RunEngineFrame(1.0f / 60.0f);
    }
    auto* camera = scene->Find("Main Camera")->GetComponent<Camera>();
    auto* positions = scene->FindObjectOfType<game::PositionsManager>();
    for (const char* name : {"Grade", "Track Bar", "Try 1", "Try 3", "Open Menu Button"}) {
      SCOPED_TRACE(name);
      GameObject* go = scene->Find(name);
      ASSERT_NE(go, nullptr);
      Vector2 corners[4];
      ASSERT_TRUE(go->GetComponent<ui::RectTransform>()->GetScreenCorners(corners));
      const Vector2 middle = (corners[0] + corners[2]) * 0.5f;
      EXPECT_GE(middle.x, 0.0f);
      EXPECT_LE(middle.x, static_cast<float>(c.width));
      EXPECT_GE(middle.y, 0.0f);
      EXPECT_LE(middle.y, static_cast<float>(c.height));
      if (std::string(name) == "Grade") {
        // Its whole box below the row where the girl returns the ball, and on the screen.
        const float top = camera->ScreenToWorldPoint(corners[0]).y > camera->ScreenToWorldPoint(corners[2]).y
                              ? camera->ScreenToWorldPoint(corners[0]).y
                              : camera->ScreenToWorldPoint(corners[2]).y;
        EXPECT_LT(top, positions->girlHitLeft.y - 0.2f);
        for (const Vector2& corner : corners) {
          EXPECT_GE(corner.y, -0.5f);
          EXPECT_LE(corner.y, static_cast<float>(c.height) + 0.5f);
        }
      }
    }
    // The track bar and the menu button share the top edge; they must not overlap.
    Vector2 bar[4], menu[4];
    ASSERT_TRUE(scene->Find("Track Bar")->GetComponent<ui::RectTransform>()->GetScreenCorners(bar));
    ASSERT_TRUE(scene->Find("Open Menu Button")->GetComponent<ui::RectTransform>()->GetScreenCorners(menu));
    const bool apart =
        bar[2].x < menu[0].x || menu[2].x < bar[0].x || bar[2].y < menu[0].y || menu[2].y < bar[0].y;
    EXPECT_TRUE(apart) << "bar " << bar[0].x << ".." << bar[2].x << ", button " << menu[0].x << ".."
                       << menu[2].x;
    TearDown();
  }
}

// Played at the fastest tempos, the grade word is on screen most of the time: whenever it shows, the
// ball (the first and, in the two-ball mode, the second) stays clear of the word's box.
TEST_F(HudLayoutTest, TheGradeWordNeverCoversTheBallsPath) {
  struct Case {
    const char* track;
    const char* mode;
    int width, height;
  } cases[] = {{"final_boss_volley", nullptr, 540, 960},
               {"edge_ball_rush", nullptr, 1920, 1080},
               {"final_boss_volley", "Double", 1080, 2400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.track) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    ASSERT_TRUE(main_.Start({.track = c.track,
                             .mode = c.mode,
                             .autoplay = true,
                             .platform = game::EnumPlatform::Mobile,
                             .screenWidth = c.width,
                             .screenHeight = c.height}))
        << main_.error();
    Scene* scene = main_.scene();
    auto* camera = scene->Find("Main Camera")->GetComponent<Camera>();
    auto* grade = scene->Find("Grade")->GetComponent<ui::Text>();
    std::vector<SpriteRenderer*> balls;
    for (const auto& go : scene->objects())
      if (go->name.rfind("Ball", 0) == 0 && go->GetComponent<game::BallMove>())
        balls.push_back(go->GetComponent<SpriteRenderer>());
    ASSERT_FALSE(balls.empty());
    int shown = 0;
    for (int f = 0; f < 60 * 20; ++f) {
      Input::BeginFrame();
      RunEngineFrame(1.0f / 60.0f);
      if (grade->alpha() <= 0.0f || grade->text().empty()) continue;
      ++shown;
      Vector2 box[4];
      ASSERT_TRUE(grade->GetComponent<ui::RectTransform>()->GetScreenCorners(box));
      const float boxLow = std::min(box[0].y, box[2].y), boxHigh = std::max(box[0].y, box[2].y);
      for (SpriteRenderer* ball : balls) {
        if (!ball || !ball->gameObject()->activeInHierarchy() || !ball->enabled() || !ball->sprite) continue;
        const Vector3 at = ball->gameObject()->transform().position();
        const float radius = ball->sprite->worldSize().y * 0.5f * ball->gameObject()->transform().localScale.y;
        const Vector2 low = camera->WorldToScreenPoint(at - Vector3{0, radius, 0});
        const Vector2 high = camera->WorldToScreenPoint(at + Vector3{0, radius, 0});
        const float ballLow = std::min(low.y, high.y), ballHigh = std::max(low.y, high.y);
        EXPECT_TRUE(ballHigh < boxLow || ballLow > boxHigh)
            << "frame " << f << ": ball " << ballLow << ".." << ballHigh << ", word " << boxLow << ".." << boxHigh;
      }
    }
    EXPECT_GT(shown, 60 * 5) << "the word showed for a good part of the run";
    TearDown();
  }
}

}  // namespace
}  // namespace tt
