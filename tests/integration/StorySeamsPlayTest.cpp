// The story as a player walks it through the real main scene's phone, in-process: the chat's Play,
// the win screen, the home screen and the keys between them. Each stage is counted once, by the run
// the chat started, and nothing else the phone offers plays a story stage or a track that is over.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PhoneWalk.h"
#include "SceneHarness.h"
#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/core/GameStateManager.h"
#include "game/persistence/SaveData.h"
#include "game/phone/music/PlayTrackButton.h"

namespace tt {
namespace {

using game::EnumGameState;
using game::EnumMobileTabs;

game::SaveData StoryAt(int stage, bool tutorialPassed = true) {
  game::SaveData save;
  save.stage = stage;
  save.openedStages = stage;
  save.TutorialPassed(tutorialPassed);
  return save;
}

class StorySeams : public ::testing::Test {
 protected:
  void Start(const game::SaveData& save) {
    ASSERT_TRUE(main_.Start({.track = nullptr,
                             .autoplay = true,
                             .launchOnStart = false,
                             .platform = game::EnumPlatform::Mobile,
                             .seed = 7,
                             .scratchData = "tt-story-seams",
                             .saveRecord = save}))
        << main_.error();
    walk_.emplace(main_.scene());
  }
  void TearDown() override {
    walk_.reset();
    main_.Stop();
  }
  // Messages, the story's conversation, the chat's Play, and the run to its win.
  void PlayStoryStageFromTheChat() {
    ASSERT_TRUE(walk_->Press(EnumMobileTabs::HomeScreen, "Messages App"));
    ASSERT_TRUE(walk_->Press(EnumMobileTabs::MessagesScreen, "Story Button"));
    ASSERT_TRUE(walk_->Press(EnumMobileTabs::ChatScreen, "Play Button"));
    ASSERT_TRUE(walk_->PlayToTheWin());
  }
  std::string HomeTrackLabel() const {
    GameObject* panel = walk_->InTab(EnumMobileTabs::HomeScreen, "Selected Track");
    auto* label = panel ? panel->GetComponentInChildren<ui::Text>() : nullptr;
    return label ? label->text() : std::string();
  }
  game::ContinueTrackButton* ContinuePanel() const {
    return main_.scene()->FindObjectOfType<game::ContinueTrackButton>();
  }

  testing_scene::MainSceneHarness main_;
  std::optional<testing_scene::PhoneWalk> walk_;
};

TEST_F(StorySeams, AfterAStoryWinTheHomeScreensPlayIsFreePlayAndTheNextStageWaitsForTheChat) {
  ASSERT_NO_FATAL_FAILURE(Start(StoryAt(1)));
  ASSERT_NO_FATAL_FAILURE(PlayStoryStageFromTheChat());
  EXPECT_EQ(game::SaveData::current().stage, 2);
  EXPECT_EQ(game::SaveData::current().openedStages, 2);
  // The won track is over: the music player no longer offers to continue it.
  ASSERT_NE(ContinuePanel(), nullptr);
  EXPECT_FALSE(ContinuePanel()->continueButton->activeSelf());

  // The story arrangement's Home beside Next, then the home screen's Play.
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::WinScreen, "Home Button"));
  ASSERT_TRUE(walk_->WaitFor(EnumMobileTabs::HomeScreen));
  const std::string named = HomeTrackLabel();
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::HomeScreen, "Play Button"));
  EXPECT_EQ(walk_->state()->GameState(), EnumGameState::FreePlay);
  const game::TrackSO* playing = main_.content()->tracksContainer.currentTrack;
  ASSERT_NE(playing, nullptr);
  EXPECT_EQ(playing->track + " - " + playing->artist, named) << "Play plays what the home screen names";
  ASSERT_TRUE(walk_->PlayToTheWin());
  EXPECT_EQ(game::SaveData::current().stage, 2) << "a free-play win is no story stage";
  EXPECT_EQ(game::SaveData::current().openedStages, 2);

  // The chat plays stage 2.
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::WinScreen, "Home Screen Button"));
  ASSERT_NO_FATAL_FAILURE(PlayStoryStageFromTheChat());
  EXPECT_EQ(game::SaveData::current().stage, 3);
  EXPECT_EQ(game::SaveData::current().openedStages, 3);
}

TEST_F(StorySeams, RAfterAStoryWinDoesNotCountTheStageAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(StoryAt(1)));
  ASSERT_NO_FATAL_FAILURE(PlayStoryStageFromTheChat());
  ASSERT_EQ(game::SaveData::current().stage, 2);
  walk_->Frame(KeyCode::R);
  EXPECT_EQ(walk_->state()->GameState(), EnumGameState::FreePlay);
  ASSERT_TRUE(walk_->PlayToTheWin());
  EXPECT_EQ(game::SaveData::current().stage, 2);
  EXPECT_EQ(game::SaveData::current().openedStages, 2);
}

}  // namespace
}  // namespace tt
