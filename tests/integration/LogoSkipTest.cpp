// The logo cut short by a click or a pad button, in-process on the real logo and main scenes: after
// a first launch the game is reached at once; on the first launch the logo plays whole.
#include <gtest/gtest.h>

#include "SceneHarness.h"
#include "engine/core/SceneManager.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/TextEngine.h"
#include "game/debug/DebugOverlay.h"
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

// F3 pressed while the logo plays shows the debug tools, and they are still on in the game the logo
// leads to (each scene has tools of its own).
TEST_F(LogoSkipTest, F3OnTheLogoStillHoldsInTheGame) {
  ASSERT_TRUE(main_.Start({.track = nullptr, .scratchData = "tt-logo-f3", .loadScene = false})) << main_.error();
  // The fonts, as the game loads them before its first scene: the tools' labels need them.
  std::string error;
  ASSERT_TRUE(ui::LoadFontChains(ui::TextEngine::Get(), TT_BINARY_DIR "/assets", &error)) << error;
  game::DebugOverlay::showAtStart = false;
  Time::Reset();
  AudioSystem::Init({AudioBackendKind::Simulated, 48000, 1024});
  scenes::RegisterLogoScene({});
  SceneManager& scenes = SceneManager::Instance();
  ASSERT_NE(scenes.LoadSceneImmediate(scenes::kLogoScene), nullptr);
  auto inTheGame = [&] {
    const Scene* active = scenes.GetActiveScene();
    return active && active->buildIndex() == scenes::kMainScene;
  };
  int frames = 0;
  for (; frames < 60 * 12 && !inTheGame(); ++frames) {
    Input::BeginFrame();
    if (frames == 10 || frames == 11) Input::FeedKey(KeyCode::F3, frames == 10);
    RunEngineFrame(1.0f / 60.0f);
  }
  ASSERT_GT(frames, 60) << "the first launch plays the logo";
  Scene* game = inTheGame() ? scenes.GetActiveScene() : nullptr;
  ASSERT_NE(game, nullptr) << "the logo leads to the game";
  for (int f = 0; f < 5; ++f) {
    Input::BeginFrame();
    RunEngineFrame(1.0f / 60.0f);
  }
  EXPECT_TRUE(game::DebugOverlay::ToolsOn());
  GameObject* labels = game->Find("Debug Labels");
  ASSERT_NE(labels, nullptr);
  EXPECT_TRUE(labels->activeInHierarchy()) << "the frame rate and the screen size show in the game";
  game::DebugOverlay::showAtStart = false;
}

INSTANTIATE_TEST_SUITE_P(Ways, LogoSkipTest,
                         ::testing::Values(Case{"click", true, Way::Click, true},
                                           Case{"padButton", true, Way::PadButton, true},
                                           Case{"firstLaunchClick", false, Way::Click, false}),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

}  // namespace
}  // namespace tt
