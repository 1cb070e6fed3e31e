// A new player's first launch, in-process on the real main scene from a fresh data folder: the home
// screen's Play teaches first (the tutorial, from its first panel, the phone's music going on while
// the panels wait), and a plain key beside it skips the tutorial for good.
#include <gtest/gtest.h>

#include <optional>

#include "PhoneWalk.h"
#include "SceneHarness.h"
#include "engine/audio/AudioSource.h"
#include "game/core/GameStateManager.h"
#include "game/persistence/SaveCommands.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/story/TutorialManager.h"
#include "game/story/TutorialPanelController.h"

namespace tt {
namespace {

using game::EnumGameState;
using game::EnumMobileTabs;

class FirstLaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(main_.Start({.track = nullptr,
                             .launchOnStart = false,
                             .platform = game::EnumPlatform::Mobile,
                             .seed = 3,
                             .scratchData = "tt-first-launch",
                             .saveRecord = game::SaveData{}}))
        << main_.error();
    walk_.emplace(main_.scene());
    tutorial_ = main_.scene()->FindObjectOfType<game::TutorialManager>();
    phoneMusic_ = main_.scene()->FindObjectOfType<game::MobileAudio>();
  }
  void TearDown() override {
    walk_.reset();
    main_.Stop();
  }
  int PanelShown() const {
    for (game::TutorialPanelController* p : tutorial_->panels)
      if (p && p->panelIsOn) return p->panelNumber;
    return 0;
  }

  testing_scene::MainSceneHarness main_;
  std::optional<testing_scene::PhoneWalk> walk_;
  game::TutorialManager* tutorial_ = nullptr;
  game::MobileAudio* phoneMusic_ = nullptr;
};

TEST_F(FirstLaunch, PlayOnTheHomeScreenLeadsIntoTheTutorialsFirstPanel) {
  ASSERT_FALSE(game::SaveData::current().TutorialPassed());
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::HomeScreen, "Play Button"));
  walk_->Frames(30);
  EXPECT_EQ(walk_->state()->GameState(), EnumGameState::Tutorial);
  EXPECT_EQ(PanelShown(), 1);
  EXPECT_TRUE(walk_->state()->countingDown) << "the countdown waits on the panels";
  ASSERT_NE(phoneMusic_, nullptr);
  EXPECT_TRUE(phoneMusic_->audioSource->isPlaying()) << "the waiting panels are not silent";
  // The three directions: the panels end, and with them the phone's music.
  for (KeyCode key : {KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow}) {
    walk_->Frame(key);
    walk_->Frames(20);
  }
  EXPECT_EQ(PanelShown(), 0);
  EXPECT_FALSE(phoneMusic_->audioSource->isPlaying());
}

TEST_F(FirstLaunch, TheSkipKeyPassesTheTutorialAndPlayOffersFreePlay) {
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::HomeScreen, "Skip Tutorial Button"));
  EXPECT_TRUE(game::SaveData::current().TutorialPassed());
  auto saved = game::SerializationManager::Load(std::string(game::kSaveFileName));
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->TutorialPassed()) << "kept for the next launch";
  walk_->Frames(2);
  EXPECT_FALSE(walk_->InTab(EnumMobileTabs::HomeScreen, "Skip Tutorial Button")->activeSelf());
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::HomeScreen, "Play Button"));
  walk_->Frames(30);
  EXPECT_EQ(walk_->state()->GameState(), EnumGameState::FreePlay);
  EXPECT_EQ(PanelShown(), 0);
}

}  // namespace
}  // namespace tt
