// The story as a player walks it through the real main scene's phone, in-process: the chat's Play,
// the win screen, the home screen and the keys between them. Each stage is counted once, by the run
// the chat started, and nothing else the phone offers plays a story stage or a track that is over.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PhoneWalk.h"
#include "SceneHarness.h"
#include "engine/ui/Text.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/text/TextEngine.h"
#include "game/phone/shell/StatisticsManager.h"
#include "game/settings/LanguageSettings.h"
#include "game/content/Records.h"
#include "game/core/GameStateManager.h"
#include "game/persistence/SaveData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/RestartGame.h"
#include "game/phone/music/PlayTrackButton.h"
#include "game/phone/music/FreePlayList.h"
#include "game/story/TutorialManager.h"
#include "scenes/EndingScene.h"
#include "game/story/TutorialPanelController.h"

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
  void Start(const game::SaveData& save, bool autoplay = true) {
    ASSERT_TRUE(main_.Start({.track = nullptr,
                             .autoplay = autoplay,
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

// A first story win on a fresh scores file says both that something new is open and that it was a
// new best: in every language each line is wrapped inside its own box and no two lines overlap.
TEST_F(StorySeams, TheFirstStoryWinsLinesFitTheirBoxesInEveryLanguage) {
  ASSERT_NO_FATAL_FAILURE(Start(StoryAt(1)));
  ASSERT_NO_FATAL_FAILURE(PlayStoryStageFromTheChat());
  auto* stats = main_.scene()->FindObjectOfType<game::StatisticsManager>();
  ASSERT_NE(stats, nullptr);
  ASSERT_TRUE(stats->nowAvailable->gameObject()->activeInHierarchy());
  ASSERT_TRUE(stats->newBest->gameObject()->activeInHierarchy()) << "a fresh scores file: the first win is a best";
  auto* languages = main_.scene()->FindObjectOfType<game::LanguageSettings>();
  ASSERT_NE(languages, nullptr);
  struct Box {
    const char* name;
    ui::Text* text;
  };
  const Box lines[] = {{"grade", stats->gradeUI}, {"now available", stats->nowAvailable}, {"new best", stats->newBest}};
  auto bounds = [](const ui::Text* t) {
    const ui::Rect b = t->rectTransform()->CanvasBounds();
    return std::pair{b.y, b.yMax()};
  };
  for (int language = 0; language <= static_cast<int>(game::EnumLanguages::Korean); ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    languages->dropdown->SetValue(language);
    walk_->Frame();
    walk_->Frame();
    for (const Box& line : lines) {
      const ui::Text* t = line.text;
      const ui::Rect r = t->rectTransform()->rect();
      const float size = t->fontSizeUsed() > 0 ? t->fontSizeUsed() : t->fontSize;
      ui::TextRequest request;
      request.utf8 = t->text();
      request.font = t->font();
      request.pixelSize = static_cast<int>(size);
      request.wrapWidth = t->wrap ? static_cast<int>(r.width) : 0;
      const ui::TextMetrics m = ui::TextEngine::Get().Measure(request);
      EXPECT_LE(static_cast<float>(m.height), r.height + 1.0f) << line.name << ": \"" << t->text() << "\" at " << size;
      EXPECT_LE(static_cast<float>(m.width), r.width + 1.0f) << line.name << ": \"" << t->text() << "\" at " << size;
    }
    for (size_t i = 0; i + 1 < std::size(lines); ++i) {
      const auto [lo, hi] = bounds(lines[i].text);
      const auto [nextLo, nextHi] = bounds(lines[i + 1].text);
      EXPECT_LE(nextHi, lo + 1.0f) << lines[i + 1].name << " reaches into " << lines[i].name;
      (void)hi;
      (void)nextLo;
    }
  }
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

// The last stage won from the chat: the ending, and the main scene again, as the player finds it.
TEST_F(StorySeams, AfterTheEndingTheStoryShowsFinishedAndHomeOffersOnlyAListedTrack) {
  ASSERT_NO_FATAL_FAILURE(Start(StoryAt(15)));
  scenes::RegisterEndingScene({.content = main_.content()});
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::HomeScreen, "Messages App"));
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::MessagesScreen, "Story Button"));
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::ChatScreen, "Play Button"));
  // The win replaces the scene the hand was on: from here on only frames, until the main scene is back.
  walk_.reset();
  // The new main scene may take the old one's place in memory: it is told by the ending before it.
  Scene* after = nullptr;
  bool sawEnding = false;
  for (int i = 0; i < 60 * 600 && !after; ++i) {
    Input::BeginFrame();
    RunEngineFrame(1.0f / 60.0f);
    sawEnding = sawEnding || SceneManager::Instance().GetSceneByBuildIndex(scenes::kEndingScene) != nullptr;
    Scene* main = SceneManager::Instance().GetSceneByBuildIndex(scenes::kMainScene);
    if (sawEnding && main && SceneManager::Instance().GetActiveScene() == main) after = main;
  }
  ASSERT_NE(after, nullptr) << "the main scene is back after the ending";
  EXPECT_EQ(game::SaveData::current().stage, 1);
  EXPECT_EQ(game::SaveData::current().openedStages, 15);
  walk_.emplace(after);
  ASSERT_TRUE(walk_->WaitFor(EnumMobileTabs::HomeScreen));
  walk_->Frames(2);

  // The home screen names a track the free-play list holds, and not the last stage's.
  const std::string named = HomeTrackLabel();
  bool listed = false;
  for (const game::TrackSO* t : game::FreePlayTracks(main_.content()->tracksContainer, 15, false))
    listed = listed || t->track + " - " + t->artist == named;
  EXPECT_TRUE(listed) << named;

  ASSERT_TRUE(walk_->Press(EnumMobileTabs::HomeScreen, "Messages App"));
  ASSERT_TRUE(walk_->WaitFor(EnumMobileTabs::MessagesScreen));
  walk_->Frames(2);
  GameObject* story = walk_->InTab(EnumMobileTabs::MessagesScreen, "Story Button");
  GameObject* tutorial = walk_->InTab(EnumMobileTabs::MessagesScreen, "Tutorial Button");
  ASSERT_TRUE(story && tutorial);
  auto* counter = testing_scene::FindBelow(story, "Stage Counter");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->GetComponent<ui::Text>()->text(), "15/15");
  GameObject* mark = testing_scene::FindBelow(story, "Finished");
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->activeInHierarchy());
  EXPECT_FALSE(testing_scene::FindBelow(story, "Unread")->activeSelf());
  EXPECT_FALSE(testing_scene::FindBelow(tutorial, "Unread")->activeSelf());
}

// The tutorial's panels, abandoned on the way, and the menu button over the right third.
class TutorialSeams : public StorySeams {
 protected:
  game::TutorialManager* Tutorial() const { return main_.scene()->FindObjectOfType<game::TutorialManager>(); }
  // The panel that shows, 1..3, or 0.
  int PanelShown() const {
    int shown = 0;
    for (game::TutorialPanelController* p : Tutorial()->panels)
      if (p && p->panelIsOn) shown = p->panelNumber;
    return shown;
  }
  void StartTutorialFromTheChat() {
    ASSERT_TRUE(walk_->Press(EnumMobileTabs::HomeScreen, "Messages App"));
    ASSERT_TRUE(walk_->Press(EnumMobileTabs::MessagesScreen, "Tutorial Button"));
    ASSERT_TRUE(walk_->Press(EnumMobileTabs::ChatScreen, "Play Button"));
    walk_->Frames(60);
  }
  // Escape pauses into the chat; its Home leads back to the home screen.
  void PauseAndGoHome() {
    walk_->Frame(KeyCode::Escape);
    ASSERT_TRUE(walk_->state()->gameIsPaused);
    ASSERT_TRUE(walk_->Press(EnumMobileTabs::ChatScreen, "Home Button"));
  }
  void Tap(GameObject* go) { ASSERT_TRUE(testing_scene::TapMiddleOf(go)); }
};

TEST_F(TutorialSeams, AStoryRunAfterAPausedTutorialShowsNoPanelCountsDownAndTakesR) {
  ASSERT_NO_FATAL_FAILURE(Start(StoryAt(1, false), false));
  ASSERT_NO_FATAL_FAILURE(StartTutorialFromTheChat());
  ASSERT_EQ(PanelShown(), 1);
  ASSERT_NO_FATAL_FAILURE(PauseAndGoHome());
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::HomeScreen, "Messages App"));
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::MessagesScreen, "Story Button"));
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::ChatScreen, "Play Button"));
  ASSERT_EQ(walk_->state()->GameState(), EnumGameState::StoryMode);
  walk_->Frames(60 * 4);
  EXPECT_EQ(PanelShown(), 0);
  EXPECT_FALSE(walk_->state()->countingDown) << "the countdown ran out";
  auto* restart = main_.scene()->FindObjectOfType<game::RestartGame>();
  const int before = restart->restartCount;
  walk_->Frame(KeyCode::R);
  EXPECT_EQ(restart->restartCount, before + 1);
}

TEST_F(TutorialSeams, ATutorialLeftOnTheCentrePanelStartsAgainFromTheFirst) {
  ASSERT_NO_FATAL_FAILURE(Start(StoryAt(1, false), false));
  ASSERT_NO_FATAL_FAILURE(StartTutorialFromTheChat());
  walk_->Frame(KeyCode::LeftArrow);
  walk_->Frames(30);
  ASSERT_EQ(PanelShown(), 2);
  ASSERT_NO_FATAL_FAILURE(PauseAndGoHome());
  // A new tutorial run, from the home screen's Play, which teaches first.
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::HomeScreen, "Play Button"));
  walk_->Frames(30);
  EXPECT_EQ(walk_->state()->GameState(), EnumGameState::Tutorial);
  EXPECT_EQ(PanelShown(), 1);
}

TEST_F(TutorialSeams, OnTheRightPanelTheMenuButtonStillPauses) {
  ASSERT_NO_FATAL_FAILURE(Start(StoryAt(1, false), false));
  ASSERT_NO_FATAL_FAILURE(StartTutorialFromTheChat());
  walk_->Frame(KeyCode::LeftArrow);
  walk_->Frames(30);
  walk_->Frame(KeyCode::UpArrow);
  walk_->Frames(30);
  ASSERT_EQ(PanelShown(), 3);
  GameObject* menu = main_.scene()->Find("Open Menu Button");
  ASSERT_NE(menu, nullptr);
  ASSERT_NO_FATAL_FAILURE(Tap(menu));
  EXPECT_TRUE(walk_->state()->gameIsPaused);
  EXPECT_EQ(PanelShown(), 3) << "the tap gave no direction";
}

// Keys alone: the tutorial's win screen shows only its Home, and Return there must reach it.
TEST_F(TutorialSeams, TheTutorialsWinScreenLeadsHomeWithReturn) {
  ASSERT_NO_FATAL_FAILURE(Start(StoryAt(1, false)));
  ASSERT_NO_FATAL_FAILURE(StartTutorialFromTheChat());
  ASSERT_TRUE(walk_->PlayToTheWin());
  EXPECT_TRUE(game::SaveData::current().TutorialPassed());
  walk_->Frames(30);
  ui::EventSystem* events = ui::EventSystem::current();
  ASSERT_NE(events, nullptr);
  GameObject* focused = events->currentSelectedGameObject();
  ASSERT_NE(focused, nullptr) << "a key on the win screen has a button to act on";
  EXPECT_EQ(focused, walk_->InTab(EnumMobileTabs::WinScreen, "Home Button"));
  walk_->Frame(KeyCode::Return);
  EXPECT_TRUE(walk_->WaitFor(EnumMobileTabs::HomeScreen, 120));
}

}  // namespace
}  // namespace tt
