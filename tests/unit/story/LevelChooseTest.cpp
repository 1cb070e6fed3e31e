// The level choose tab: locks by story progress, the two build flags, and the chosen records.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/phone/levels/LevelChooseTabManager.h"
#include "game/platform/BuildSettings.h"
#include "game/settings/LanguageSettings.h"
#include "game/story/StoryManager.h"

namespace tt::game {
namespace {

// Builds a tab with five level buttons and five mode buttons, wired by hand to one manager, the
// build flags and the story manager. Level i and mode i share a name and a threshold, so one
// expected list can serve both kinds.
class LevelChoose : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveData fresh;
    SaveData::current(&fresh);
    scene = std::make_unique<Scene>("levels", 1);
    GameObject* tab = scene->CreateGameObject("Level Choose");
    manager = tab->AddComponent<LevelChooseTabManager>();
    build = tab->AddComponent<BuildSettings>();
    story = tab->AddComponent<StoryManager>();
    manager->buildSettings = build;
    manager->storyManager = story;
    // A button opens when the opened stage count is greater than its threshold. With 4 opened, the
    // thresholds 0 and 1 pass and 4 does not; with 5 opened, it does.
    const int thresholds[] = {0, 1, 4, 14, 15};
    for (int i = 0; i < 5; ++i) {
      auto l = std::make_unique<LevelSO>();
      l->levelType = static_cast<EnumLevels>(i);
      auto m = std::make_unique<GameModeSO>();
      m->mode = static_cast<EnumGameModes>(i);
      auto name = std::make_unique<TextSO>();
      name->english = "Name " + std::to_string(i);
      name->german = "Name DE " + std::to_string(i);
      GameObject* lb = scene->CreateGameObject("Level " + std::to_string(i), tab);
      auto* level = lb->AddComponent<LevelButton>();
      level->levelSO = l.get();
      GameObject* mb = scene->CreateGameObject("Mode " + std::to_string(i), tab);
      auto* mode = mb->AddComponent<GameModeButton>();
      mode->gameModeSO = m.get();
      mode->gameMode = m->mode;
      // Both button kinds share this base, so the lock, label and icon wiring is written once.
      // Shadow and outline belong to level buttons alone and follow below.
      for (LockableChoiceButton* b : {static_cast<LockableChoiceButton*>(level), static_cast<LockableChoiceButton*>(mode)}) {
        b->labelText = name.get();
        b->activeAfterLvl = thresholds[i];
        b->iconSprite = open;
        b->iconDisabledSprite = locked;
        b->levelChooseManager = manager;
        b->icon = ui::CreateImage(*scene, b->gameObject(), "Icon", Color::white());
        b->labelTextUI = ui::CreateText(*scene, b->gameObject(), "Label", "", nullptr, 20.0f);
      }
      level->shadow = ui::CreateImage(*scene, lb, "Shadow", Color{0, 0, 0, 1});
      level->outline = scene->CreateGameObject("Outline", lb);
      manager->levels.push_back(level);
      manager->modes.push_back(mode);
      // The buttons already hold bare pointers to these records. Moving a unique_ptr leaves the
      // record at its address, so those pointers stay good while the vectors keep ownership.
      levelRecords.push_back(std::move(l));
      modeRecords.push_back(std::move(m));
      names.push_back(std::move(name));
    }
  }
  void TearDown() override {
    // The scene goes before the records, names and sprites that its buttons point to. The fresh
    // save then keeps this test's progress from reaching the next one.
    scene.reset();
    SaveData fresh;
    SaveData::current(&fresh);
  }
  // The opened count has to be in the save before the scene is activated, because the buttons take
  // their first lock state from it. The one update lets the components finish starting.
  void Start(int opened) {
    SaveData::current().openedStages = opened;
    scene->Activate();
    scene->Update();
  }
  // The results come in button order, the same order as the thresholds, so position i in an
  // expected list answers for threshold i.
  std::vector<bool> LevelLocks() const {
    std::vector<bool> v;
    for (auto* b : manager->levels) v.push_back(b->Active());
    return v;
  }
  std::vector<bool> ModeLocks() const {
    std::vector<bool> v;
    for (auto* b : manager->modes) v.push_back(b->Active());
    return v;
  }

  // The two sprites are empty and are told apart by identity alone, which is enough to see which
  // one a button shows.
  std::shared_ptr<Sprite> open = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> locked = std::make_shared<Sprite>();
  std::unique_ptr<Scene> scene;
  LevelChooseTabManager* manager = nullptr;
  BuildSettings* build = nullptr;
  StoryManager* story = nullptr;
  std::vector<std::unique_ptr<LevelSO>> levelRecords;
  std::vector<std::unique_ptr<GameModeSO>> modeRecords;
  std::vector<std::unique_ptr<TextSO>> names;
};

TEST_F(LevelChoose, NewSaveOpensOnlyThresholdZeroAndLocksTheRestWithTheirDisabledLook) {
  // With one stage opened, 1 > 0 holds and 1 > 1 does not, so the first button of each kind is the
  // only open one.
  Start(1);
  EXPECT_EQ(LevelLocks(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(ModeLocks(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(manager->levels[0]->labelTextUI->text(), "Name 0");
  EXPECT_EQ(manager->levels[0]->icon->sprite, open);
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(manager->levels[i]->labelTextUI->text(), "?????");
    EXPECT_EQ(manager->modes[i]->icon->sprite, locked);
  }
  // The first level and mode are already chosen after the start, without a click.
  EXPECT_EQ(manager->levelSO, levelRecords[0].get());
  EXPECT_EQ(manager->gameModeSO, modeRecords[0].get());
}

TEST_F(LevelChoose, ThresholdIsStrictAtTheBoundaryStage) {
  const struct {
    int opened;
    std::vector<bool> open;
  } cases[] = {{2, {true, true, false, false, false}},
               {4, {true, true, false, false, false}},
               {5, {true, true, true, false, false}},
               {15, {true, true, true, true, false}},
               {16, {true, true, true, true, true}}};
  Start(1);
  for (const auto& c : cases) {
    // The event carries the new count itself. The save still says 1, so a changed lock shows that
    // the buttons go by the value they are sent.
    StoryManager::OnStageProceed.Raise(c.opened);
    EXPECT_EQ(LevelLocks(), c.open) << "opened " << c.opened;
    EXPECT_EQ(ModeLocks(), c.open) << "opened " << c.opened;
  }
}

TEST_F(LevelChoose, LockedButtonClickChangesNothingOpenOneChooses) {
  Start(2);
  // Two opened stages unlock indices 0 and 1. Clicking 2 and 3 must therefore leave the first
  // entries chosen.
  manager->levels[2]->SetNewLevel();
  manager->modes[3]->SetNewMode();
  EXPECT_EQ(manager->levelSO, levelRecords[0].get());
  EXPECT_EQ(manager->gameModeSO, modeRecords[0].get());
  manager->levels[1]->SetNewLevel();
  manager->modes[1]->SetNewMode();
  EXPECT_EQ(manager->levelSO, levelRecords[1].get());
  EXPECT_EQ(manager->level, EnumLevels::Yard);
  EXPECT_EQ(manager->gameMode, EnumGameModes::Double);
  // The chosen entry is drawn at full alpha and the others at 0.6, including the locked ones, so
  // this look depends on the choice and not on the lock.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(manager->levels[i]->outline->activeSelf(), i == 1);
    EXPECT_FLOAT_EQ(manager->levels[i]->icon->color.a, i == 1 ? 1.0f : 0.6f);
    EXPECT_FLOAT_EQ(manager->levels[i]->shadow->color.a, i == 1 ? 1.0f : 0.6f);
    EXPECT_FLOAT_EQ(manager->modes[i]->labelTextUI->color.a, i == 1 ? 1.0f : 0.6f);
  }
}

TEST_F(LevelChoose, EachBuildFlagOpensItsKindUpToTheLastStage) {
  build->enableAllLevels = true;
  Start(1);
  // The last button opens only after the story's last stage, which the flag does not pass.
  EXPECT_EQ(LevelLocks(), (std::vector<bool>{true, true, true, true, false}));
  EXPECT_EQ(ModeLocks(), (std::vector<bool>{true, false, false, false, false}));
  build->enableAllModes = true;
  // The flag was set after the start, so an event is needed to make the buttons look at it again.
  // A count of 2 would open two modes by itself; the third and fourth come from the flag.
  StoryManager::OnStageProceed.Raise(2);
  EXPECT_EQ(ModeLocks(), (std::vector<bool>{true, true, true, true, false}));
}

TEST_F(LevelChoose, StoryMayChooseALockedLevelWhichLooksChosenButStaysLocked) {
  Start(1);
  // This goes to the manager directly and so passes by the lock check in the button's own click.
  // The story can then pick a level the player has not opened yet, without unlocking it.
  manager->SetNewLevel(levelRecords[3].get());
  EXPECT_EQ(manager->levelSO, levelRecords[3].get());
  EXPECT_TRUE(manager->levels[3]->outline->activeSelf());
  EXPECT_FALSE(manager->levels[3]->Active());
  EXPECT_EQ(manager->levels[3]->labelTextUI->text(), "?????");
}

TEST_F(LevelChoose, LanguageChangeRenamesOpenButtonsOnly) {
  Start(2);
  // Open buttons take the German text at once. The locked one has to keep its question marks, or a
  // language change would give its name away.
  LanguageSettings::OnLanguageChange.Raise(EnumLanguages::German);
  EXPECT_EQ(manager->levels[0]->labelTextUI->text(), "Name DE 0");
  EXPECT_EQ(manager->levels[1]->labelTextUI->text(), "Name DE 1");
  EXPECT_EQ(manager->levels[2]->labelTextUI->text(), "?????");
}

}  // namespace
}  // namespace tt::game
