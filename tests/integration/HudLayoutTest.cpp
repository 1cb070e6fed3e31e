// The playfield's head-up display on windows of every shape: the camera shows the same height of
// playfield whatever the width, so on a wide window the HUD must scale with the height too, or its
// words slide off the table and off the screen.
#include <gtest/gtest.h>

#include <string>

#include "SceneHarness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PositionsManager.h"
#include "game/platform/PlatformSettings.h"

namespace tt {
namespace {

class HudLayoutTest : public ::testing::Test {
 protected:
  void TearDown() override { main_.Stop(); }
  testing_scene::MainSceneHarness main_;
};

TEST_F(HudLayoutTest, EveryPartIsOnScreenAndTheGradeLiesBetweenTheNetAndTheGirlsRow) {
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
        const float y = camera->ScreenToWorldPoint(middle).y;
        EXPECT_GT(y, positions->bottomCenter.y);
        EXPECT_LT(y, 0.0f);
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

}  // namespace
}  // namespace tt
