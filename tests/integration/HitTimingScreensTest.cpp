// Pictures of the win screen with the timing histogram and the calibration offer, in a short-word and
// a long-word language on a tall and a wide window, left in build/dev/timing-screens/ for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/TextEngine.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/Conductor.h"
#include "game/phone/shell/HitTimingGraph.h"
#include "game/phone/shell/StatisticsManager.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/settings/CalibrationPanel.h"
#include "game/settings/LanguageSettings.h"
#include "game/settings/TimingHistory.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// One picture to take. The name goes into the scratch folder, the screenshot's file name and the
// gtest case name, so two cases must not share it.
struct ScreenCase {
  const char* name;
  game::EnumLanguages language;
  int width, height;
  // Compared with the whole text, so changing the offsets or their shift means changing this line
  // in every case.
  const char* meanLine;  // what the mean of the offsets below reads in that language
  bool openOffer = false;  // the picture is of the calibration the offer opens
};

// Stopping in TearDown also covers a test that a failed ASSERT left early.
class HitTimingScreens : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void TearDown() override { main_.Stop(); }
  testing_scene::MainSceneHarness main_;
};

// The disk is prepared first and the scene comes second: Start runs with loadScene off, the save
// and the earlier runs are written, and only then does the headless host open the main scene,
// which thus starts with both in place. A hook inside the host's frames plays the finished run,
// and the checks read the scene that is still active once the host returns.
TEST_P(HitTimingScreens, TheWinScreenShowsTheHistogramTheMeanAndTheOffer) {
  const ScreenCase c = GetParam();
  ASSERT_TRUE(main_.Start({.track = nullptr,
                           .launchOnStart = false,
                           .platform = game::EnumPlatform::Mobile,
                           .scratchData = std::string("tt-timing-screens-") + c.name,
                           .saveRecord = game::SaveData{},
                           .screenWidth = c.width,
                           .screenHeight = c.height,
                           .loadScene = false}))
      << main_.error();
  // A save in that language, as the player left it.
  ASSERT_TRUE(testing_scene::WriteSaveWithLanguage(static_cast<int>(c.language)));
  std::string error;
  ASSERT_TRUE(ui::LoadFontChains(ui::TextEngine::Get(), TT_BINARY_DIR "/assets", &error)) << error;
  // Two late runs before this one.
  game::TimingHistory before;
  before.Add({24, 0});
  before.Add({19, 0});
  before.Save();

  const fs::path shots = fs::path(TT_BINARY_DIR) / "timing-screens";
  fs::create_directories(shots);
  HostConfig host;
  host.headless = true;
  // Leaves room for the hook's steps: the win screen is filled at frame 100, the calibration opens
  // at 140, and each has some frames to settle before the end.
  host.frames = 150;
  host.firstScene = scenes::kMainScene;
  host.windowWidth = c.width;
  host.windowHeight = c.height;
  host.screenshotPath = (shots / (std::string("win-") + c.name + ".png")).string();
  // Holding c by reference is fine because the host runs to its end inside this test body.
  host.afterInput = [&c] {
    Scene* scene = SceneManager::Instance().GetActiveScene();
    // Must stand before the return below, which lets only frame 100 through.
    if (scene && c.openOffer && Time::frameCount == 140) scene->FindObjectOfType<game::HitTimingGraph>()->OpenCalibration();
    if (!scene || Time::frameCount != 100) return;
    // At 96 BPM a beat lasts 625 ms, so the histogram reaches 62.5 ms to either side and holds
    // even the latest return, 34 + 5 = 39 ms.
    scene->FindObjectOfType<game::Conductor>()->ResetBPM(96.0f);
    auto* accuracy = scene->FindObjectOfType<game::AccuracyGradePointsManager>();
    accuracy->ResetAccuracyAndGrade();
    // A player a little late on the whole, with a few early returns.
    for (float ms : {2.f, 8.f, 12.f, 14.f, 18.f, 10.f, 22.f, 16.f, 6.f, -4.f, 12.f, 28.f, 14.f, 20.f, 9.f, -12.f,
                     15.f, 11.f, 24.f, 13.f, 34.f, 17.f, 7.f, 19.f})
      accuracy->AddTiming((ms + 5.0f) / 1000.0f, false);
    // One accuracy entry for each of the 24 timings above.
    for (int i = 0; i < 24; ++i) accuracy->AddToAccuracy(0.97f);
    scene->FindObjectOfType<game::StatisticsManager>()->UpdateStatistics();
    scene->FindObjectOfType<game::SwitchTabs>()->SwitchToTab(game::EnumMobileTabs::WinScreen);
  };
  ASSERT_EQ(RunHeadlessHost(host), 0);
  EXPECT_TRUE(fs::exists(host.screenshotPath));
  Scene* scene = SceneManager::Instance().GetActiveScene();
  ASSERT_NE(scene, nullptr);
  auto* graph = scene->FindObjectOfType<game::HitTimingGraph>();
  EXPECT_EQ(graph->meanText->text(), c.meanLine);
  // The listed offsets sum to 315 ms; 315 / 24 = 13.125, and the added 5 ms make 18.125, shown as
  // 18.
  EXPECT_EQ(graph->MeanMs(), 18);
  ASSERT_TRUE(graph->Proposal().has_value()) << "the third late run in a row";
  // The mean of the three runs' means: (24 + 19 + 18) / 3 = 20.33, rounded to 20.
  EXPECT_EQ(*graph->Proposal(), 20);
  if (c.openOffer) {
    // (The host's end has closed it since, as leaving the scene does.)
    auto* panel = scene->FindObjectOfType<game::CalibrationPanel>();
    EXPECT_EQ(panel->LastProposal().offsetMs, 20);
    EXPECT_NE(panel->statusText->text().find("+20 ms"), std::string::npos) << panel->statusText->text();
  } else {
    // Checked only here, since opening the calibration leaves the win screen that holds the
    // button.
    EXPECT_TRUE(graph->offerButton->gameObject()->activeInHierarchy());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HitTimingScreens,
    ::testing::Values(ScreenCase{"en-540x960", game::EnumLanguages::English, 540, 960, "Mean: 18 ms late"},
                      ScreenCase{"en-1920x1080", game::EnumLanguages::English, 1920, 1080, "Mean: 18 ms late"},
                      ScreenCase{"de-540x960", game::EnumLanguages::German, 540, 960, "Mittel: 18 ms zu spät"},
                      ScreenCase{"de-1920x1080", game::EnumLanguages::German, 1920, 1080, "Mittel: 18 ms zu spät"},
                      ScreenCase{"en-540x960-calibration", game::EnumLanguages::English, 540, 960, "Mean: 18 ms late", true},
                      ScreenCase{"de-1920x1080-calibration", game::EnumLanguages::German, 1920, 1080,
                                 "Mittel: 18 ms zu spät", true}),
    [](const ::testing::TestParamInfo<ScreenCase>& i) {
      // gtest takes only letters, digits and underscores in a case name, so "en-540x960" becomes
      // "en_540x960"; the picture's file keeps the hyphen.
      std::string n = i.param.name;
      for (char& ch : n)
        if (ch == '-') ch = '_';
      return n;
    });

}  // namespace
}  // namespace tt
