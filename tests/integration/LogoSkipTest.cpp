// The logo cut short by a click or a pad button, in-process on the real logo and main scenes: after
// a first launch the game is reached at once; on the first launch the logo plays whole.
#include <gtest/gtest.h>

#include "SceneHarness.h"
#include "engine/core/SceneManager.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "game/persistence/SaveCommands.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"
#include "scenes/LogoScene.h"
#include "scenes/MainScene.h"

namespace tt {
namespace {

enum class Way { Click, PadButton };

struct Case {
  const char* name;
  bool launchedBefore;
  Way way;
  bool skipped;
};

class LogoSkipTest : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override { main_.Stop(); }
  testing_scene::MainSceneHarness main_;
};

TEST_P(LogoSkipTest, ThePressLeadsToTheGameOnlyAfterTheFirstLaunch) {
  const Case c = GetParam();
  ASSERT_TRUE(main_.Start({.track = nullptr, .scratchData = "tt-logo-skip", .loadScene = false})) << main_.error();
  if (c.launchedBefore) {
    ASSERT_TRUE(game::SerializationManager::Save(std::string(game::kSaveFileName), game::SaveData{}));
  }
  Time::Reset();
  AudioSystem::Init({AudioBackendKind::Simulated, 48000, 1024});
  scenes::RegisterLogoScene({});
  SceneManager& scenes = SceneManager::Instance();
  ASSERT_NE(scenes.LoadSceneImmediate(scenes::kLogoScene), nullptr);
  // One second of the logo's four, the press in its tenth frame.
  for (int f = 0; f < 60; ++f) {
    Input::BeginFrame();
    const bool down = f == 10;
    if (c.way == Way::Click) {
      Input::FeedMouseButton(0, down);
    } else {
      Input::FeedButton(GamepadButton::FaceBottom, down);
    }
    RunEngineFrame(1.0f / 60.0f);
  }
  const bool inTheGame = scenes.GetSceneByBuildIndex(scenes::kMainScene) != nullptr;
  EXPECT_EQ(inTheGame, c.skipped);
}

INSTANTIATE_TEST_SUITE_P(Ways, LogoSkipTest,
                         ::testing::Values(Case{"click", true, Way::Click, true},
                                           Case{"padButton", true, Way::PadButton, true},
                                           Case{"firstLaunchClick", false, Way::Click, false}),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

}  // namespace
}  // namespace tt
