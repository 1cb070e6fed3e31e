// Story progress: how wins move the saved stage and the opened stages, and what listeners hear.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/story/StoryManager.h"

namespace tt::game {
namespace {

class StoryProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveData fresh;
    SaveData::current(&fresh);
    for (int i = 0; i <= 15; ++i) {
      auto s = std::make_unique<StageSO>();
      s->stageNumber = i;
      s->isTutorial = i == 0;
      container.stages.push_back(s.get());
      stages.push_back(std::move(s));
    }
    story.stageContainer = &container;
    StoryManager::OnStageChange.Add(this, [this](int s) { changes.push_back(s); });
    StoryManager::OnStageProceed.Add(this, [this](int s) { proceeds.push_back(s); });
  }
  void TearDown() override {
    StoryManager::OnStageChange.Remove(this);
    StoryManager::OnStageProceed.Remove(this);
    SaveData fresh;
    SaveData::current(&fresh);
  }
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
  EXPECT_EQ(changes, std::vector<int>{4});
}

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
  story.onStoryEnded = [&] { ++endings; };
  story.StageProceed();
  EXPECT_EQ(SaveData::current().stage, c.wantStage);
  EXPECT_EQ(SaveData::current().openedStages, c.wantOpened);
  EXPECT_EQ(story.Stage(), c.wantStage);
  EXPECT_EQ(container.currentStage, container.stages[static_cast<size_t>(c.wantStage)]);
  EXPECT_EQ(changes, std::vector<int>{c.wantStage});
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

TEST_P(BadSaveValues, LoadWithTheNearestValidValue) {
  const ClampCase c = GetParam();
  SaveData save;
  save.stage = c.stage;
  save.openedStages = c.opened;
  const bool changed = StoryManager::ClampProgress(save);
  EXPECT_EQ(save.stage, c.wantStage);
  EXPECT_EQ(save.openedStages, c.wantOpened);
  EXPECT_EQ(changed, c.stage != c.wantStage || c.opened != c.wantOpened);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSaveValues,
                         ::testing::Values(ClampCase{0, 1, 1, 1}, ClampCase{-7, 3, 1, 3}, ClampCase{16, 16, 15, 16},
                                           ClampCase{2147483647, 0, 15, 1}, ClampCase{8, -40, 8, 1},
                                           ClampCase{15, 1, 15, 1}, ClampCase{1, 99, 1, 99}));

TEST_F(StoryProgress, StartBringsABadSaveIntoRangeBeforeChoosingTheStage) {
  SaveData::current().stage = 99;
  SaveData::current().openedStages = 0;
  story.Start();
  EXPECT_EQ(SaveData::current().stage, 15);
  EXPECT_EQ(SaveData::current().openedStages, 1);
  EXPECT_EQ(container.currentStage, container.stages[15]);
}

}  // namespace
}  // namespace tt::game
