// Story progress: how wins move the saved stage and the opened stages, and what listeners hear.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/content/Records.h"
#include "game/core/GameStateManager.h"
#include "game/phone/levels/LevelChooseTabManager.h"
#include "game/phone/music/SwitchTrack.h"
#include "game/persistence/SaveData.h"
#include "game/story/StoryManager.h"
#include "scenes/MainSceneChat.h"

namespace tt::game {
namespace {

// Drives a StoryManager over sixteen stage records and checks three results of a win: the saved
// numbers, the container's current stage, and what the two events tell their listeners. Save and
// events are static, so SetUp installs a new save and subscribes, and TearDown undoes both. A test
// usually calls Place for its starting point, acts, then compares `changes` and `proceeds`. The
// same fixture carries the table of wins and, with a scene added, the stage buttons.
class StoryProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveData fresh;
    SaveData::current(&fresh);
    for (int i = 0; i <= 15; ++i) {
      auto s = std::make_unique<StageSO>();
      s->stageNumber = i;
      s->isTutorial = i == 0;
      // The container keeps plain pointers and `stages` owns the records, so the address is taken
      // before the move empties `s`. Pushing from 0 upward makes a stage's number its index in
      // both lists.
      container.stages.push_back(s.get());
      stages.push_back(std::move(s));
    }
    story.stageContainer = &container;
    StoryManager::OnStageChange.Add(this, [this](int s) { changes.push_back(s); });
    StoryManager::OnStageProceed.Add(this, [this](int s) { proceeds.push_back(s); });
  }
  void TearDown() override {
    // The handlers capture this fixture and are keyed by its address. The events outlive it, so a
    // handler left behind would write into destroyed vectors during a later test.
    StoryManager::OnStageChange.Remove(this);
    StoryManager::OnStageProceed.Remove(this);
    SaveData fresh;
    SaveData::current(&fresh);
  }
  // Choosing the stage here may itself be heard by listeners, so `changes` is emptied to leave
  // just what the test causes. `proceeds` is not emptied, so call this before the first win.
  void Place(int stage, int opened) {
    SaveData::current().stage = stage;
    SaveData::current().openedStages = opened;
    story.SetStage(false);
    changes.clear();
  }

  std::vector<std::unique_ptr<StageSO>> stages;
  StageContainerSO container;
  StoryManager story;
  std::vector<int> changes, proceeds;
};

TEST_F(StoryProgress, NewSaveMakesStageOneCurrent) {
  story.Start();
  EXPECT_EQ(container.currentStage, container.stages[1]);
  ASSERT_EQ(changes, std::vector<int>{1});
}

TEST_F(StoryProgress, TutorialBecomesCurrentButListenersHearTheStoryStage) {
  Place(4, 4);
  story.SetStage(true);
  EXPECT_EQ(container.currentStage, container.stages[0]);
  // The container moves to entry 0, but the event still carries the saved stage, 4 rather than 0.
  EXPECT_EQ(changes, std::vector<int>{4});
}

// `opened` can go one above the last stage: 16 means the story of fifteen stages is completed.
struct ProceedCase {
  int stage, opened;            // before the win
  int wantStage, wantOpened;    // saved after it
  bool ended;
};

class ProceedTable : public StoryProgress, public ::testing::WithParamInterface<ProceedCase> {};

TEST_P(ProceedTable, WinMovesTheSavedProgress) {
  const ProceedCase c = GetParam();
  Place(c.stage, c.opened);
  int endings = 0;
  // Counting the calls, instead of setting a flag, also catches an ending reported twice for one
  // win.
  story.onStoryEnded = [&] { ++endings; };
  story.StageProceed();
  EXPECT_EQ(SaveData::current().stage, c.wantStage);
  EXPECT_EQ(SaveData::current().openedStages, c.wantOpened);
  EXPECT_EQ(story.Stage(), c.wantStage);
  EXPECT_EQ(container.currentStage, container.stages[static_cast<size_t>(c.wantStage)]);
  EXPECT_EQ(changes, std::vector<int>{c.wantStage});
  // The two events carry different numbers. Winning stage 3 with 9 opened raises a change with 4
  // and a proceed with 10.
  EXPECT_EQ(proceeds, std::vector<int>{c.wantOpened});
  EXPECT_EQ(endings, c.ended ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProceedTable,
                         ::testing::Values(ProceedCase{1, 1, 2, 2, false},   // first win
                                           ProceedCase{14, 14, 15, 15, false},
                                           ProceedCase{15, 15, 1, 15, true},   // wraps, not 16
                                           ProceedCase{1, 15, 2, 16, false},   // second pass completes
                                           ProceedCase{5, 16, 6, 16, false},   // never past completed
                                           ProceedCase{3, 9, 4, 10, false},    // replaying an early stage
                                           ProceedCase{15, 16, 1, 16, true}));

TEST_F(StoryProgress, AFullPlayThroughNeverLowersOpenedStages) {
  Place(1, 1);
  int last = 1;
  // From 1 and 1, fourteen wins reach 15 and 15. The fifteenth wraps the stage to 1 with 15 still
  // opened, and the sixteenth raises opened to 16. Forty wins therefore cover two wraps, at wins
  // 15 and 30, and many wins after completion.
  for (int win = 0; win < 40; ++win) {
    story.StageProceed();
    const int opened = SaveData::current().openedStages;
    ASSERT_GE(opened, last) << "win " << win;
    ASSERT_GE(SaveData::current().stage, 1);
    ASSERT_LE(SaveData::current().stage, 15);
    last = opened;
  }
  EXPECT_EQ(last, 16);
  EXPECT_TRUE(story.StoryIsCompleted());
}

struct ClampCase {
  int stage, opened, wantStage, wantOpened;
};

class BadSaveValues : public ::testing::TestWithParam<ClampCase> {};

// The two numbers are limited separately. The stage is held to 1 to 15, while opened only has a
// lower limit of 1, so 99 stays 99. A stage ahead of opened, as in 15 with 1, is left as it is.
TEST_P(BadSaveValues, LoadWithTheNearestValidValue) {
  const ClampCase c = GetParam();
  SaveData save;
  save.stage = c.stage;
  save.openedStages = c.opened;
  const bool changed = StoryManager::ClampProgress(save);
  EXPECT_EQ(save.stage, c.wantStage);
  EXPECT_EQ(save.openedStages, c.wantOpened);
  // The result must be true exactly when a number was altered: true for 8 with -40, false for 15
  // with 1.
  EXPECT_EQ(changed, c.stage != c.wantStage || c.opened != c.wantOpened);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSaveValues,
                         ::testing::Values(ClampCase{0, 1, 1, 1}, ClampCase{-7, 3, 1, 3}, ClampCase{16, 16, 15, 16},
                                           ClampCase{2147483647, 0, 15, 1}, ClampCase{8, -40, 8, 1},
                                           ClampCase{15, 1, 15, 1}, ClampCase{1, 99, 1, 99}));

TEST_F(StoryProgress, StartBringsABadSaveIntoRangeBeforeChoosingTheStage) {
  // The container has just sixteen entries, so 99 must become 15 before it is used to pick one.
  SaveData::current().stage = 99;
  SaveData::current().openedStages = 0;
  story.Start();
  EXPECT_EQ(SaveData::current().stage, 15);
  EXPECT_EQ(SaveData::current().openedStages, 1);
  EXPECT_EQ(container.currentStage, container.stages[15]);
}

}  // namespace
}  // namespace tt::game

namespace tt::game {
namespace {

TEST(StageCounter, ReadsTheSavedStageKeptInRange) {
  const struct {
    int saved;
    const char* text;
  } cases[] = {{1, "1/15"}, {3, "3/15"}, {15, "15/15"}, {0, "1/15"}, {-4, "1/15"}, {40, "15/15"}};
  for (const auto& c : cases) EXPECT_EQ(StageCounterText(c.saved), c.text) << c.saved;
}

class StageButtons : public StoryProgress {
 protected:
  void SetUp() override {
    // The base must run first, because the loop below writes into the stage records it creates.
    StoryProgress::SetUp();
    for (int i = 0; i <= 15; ++i) {
      tracks.push_back(std::make_unique<TrackSO>());
      levelRecords.push_back(std::make_unique<LevelSO>());
      // The types repeat, for example stages 0 and 7 share one, so the tests tell stages apart by
      // record address and not by these values.
      levelRecords.back()->levelType = static_cast<EnumLevels>(i % 7);
      modeRecords.push_back(std::make_unique<GameModeSO>());
      modeRecords.back()->mode = static_cast<EnumGameModes>(i % 6);
      stages[static_cast<size_t>(i)]->track = tracks.back().get();
      stages[static_cast<size_t>(i)]->level = levelRecords.back().get();
      stages[static_cast<size_t>(i)]->gameMode = modeRecords.back().get();
    }
    scene = std::make_unique<Scene>("story", 1);
    GameObject* go = scene->CreateGameObject("Stage Button");
    state = go->AddComponent<GameStateManager>();
    switchTrack = go->AddComponent<SwitchTrack>();
    levels = go->AddComponent<LevelChooseTabManager>();
    button = go->AddComponent<StageButton>();
    button->stageContainerSO = &container;
    scenes::ConnectStageChoice(button, switchTrack, levels);
    button->gameStateManager = state;
    button->storyManager = &story;
    button->playOrContinueChat = [this] { ++chatChoices; };
    button->unread = scene->CreateGameObject("Unread", go);
    // The marker may show up to and including stage 2 and must be gone from stage 3.
    button->maxLevelWhenShowUnread = 2;
  }
  void TearDown() override {
    // The components point at the records, the container and the story manager, so they are
    // destroyed while those still exist. The raw component pointers below are dangling from here
    // on.
    scene.reset();
    StoryProgress::TearDown();
  }

  std::vector<std::unique_ptr<TrackSO>> tracks;
  std::vector<std::unique_ptr<LevelSO>> levelRecords;
  std::vector<std::unique_ptr<GameModeSO>> modeRecords;
  std::unique_ptr<Scene> scene;
  GameStateManager* state = nullptr;
  SwitchTrack* switchTrack = nullptr;
  LevelChooseTabManager* levels = nullptr;
  StageButton* button = nullptr;
  int chatChoices = 0;
};

TEST_F(StageButtons, StoryButtonChoosesTheSavedStagesTrackLevelModeAndState) {
  Place(5, 5);
  scene->Activate();
  button->OnButtonClick();
  EXPECT_EQ(container.currentStage, stages[5].get());
  EXPECT_EQ(switchTrack->selectedTrack, stages[5]->track);
  EXPECT_EQ(levels->levelSO, stages[5]->level);
  EXPECT_EQ(levels->gameModeSO, stages[5]->gameMode);
  EXPECT_EQ(state->GameStatePreChosen(), EnumGameState::StoryMode);
  EXPECT_EQ(chatChoices, 1);
}

TEST_F(StageButtons, TutorialButtonChoosesEntryZeroAndTheTutorialState) {
  Place(5, 5);
  button->isTutorialButton = true;
  scene->Activate();
  button->OnButtonClick();
  EXPECT_EQ(container.currentStage, stages[0].get());
  EXPECT_EQ(switchTrack->selectedTrack, stages[0]->track);
  EXPECT_EQ(state->GameStatePreChosen(), EnumGameState::Tutorial);
}

TEST_F(StageButtons, UnreadMarkerGoesOncePastItsStageAndNeverComesBack) {
  Place(2, 2);
  scene->Activate();
  scene->Update();
  EXPECT_TRUE(button->unread->activeSelf()) << "stage 2 is not past the marker's stage";
  story.StageProceed();  // now on stage 3
  // No frame runs after the win, so the marker has to be hidden within StageProceed itself.
  EXPECT_FALSE(button->unread->activeSelf());
  // Stage 1 is again within the marker's limit of 2, yet once hidden it must stay hidden.
  Place(1, 3);
  story.SetStage(false);
  EXPECT_FALSE(button->unread->activeSelf());
}

}  // namespace
}  // namespace tt::game
