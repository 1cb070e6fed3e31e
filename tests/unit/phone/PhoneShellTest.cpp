// The phone's shell on the real main scene: opening and closing, tabs and the back key, the play
// button, its audio, the win screen, focus keeping and the home screen.
#include <cmath>
#include <set>

#include "PhoneFixture.h"
#include "engine/input/Device.h"
#include "game/content/Records.h"
#include "game/content/TextIds.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/flow/WinGame.h"
#include "engine/ui/Dropdown.h"
#include "game/settings/FontSettings.h"
#include "game/input/KeyBindings.h"
#include "game/settings/SettingsTabsManager.h"
#include "game/settings/LanguageSettings.h"
#include "game/story/StoryManager.h"

namespace tt::game::testing {
namespace {

class PhoneShellTest : public PhoneFixture {};

// The wanted tab appears only on the frame after the phone reached full size; the activation and
// the HUD's switch-off happen once and not again while the phone stays open.
TEST_F(PhoneShellTest, TheTabIsShownOnlyWhenTheOpeningAnimationEnds) {
  Build(false);
  Frames(5);
  ASSERT_FLOAT_EQ(phone->mobile3D->size, 0.0f);
  auto* hud = scene->FindObjectOfType<GameCanvas>()->gameCanvas;
  ASSERT_TRUE(hud->enabled());
  phone->mobile3D->OpenPhone(EnumMobileTabs::WinScreen);
  EXPECT_TRUE(state->mobileIsOn) << "the open flag changes at once";
  const float speed = phone->mobile3D->speed;
  int frames = 0, activations = 0;
  bool wasActive = false;
  while (frames < 300) {
    Frame();
    ++frames;
    if (phone->mobileState->mobileIsActive && !wasActive) {
      ++activations;
      EXPECT_FLOAT_EQ(phone->mobile3D->size, 1.0f);
      EXPECT_TRUE(TabShown(EnumMobileTabs::WinScreen));
      EXPECT_FALSE(hud->enabled());
      // 1/speed seconds to reach full size, then one frame more.
      EXPECT_NEAR(frames, 60.0f / speed + 1.0f, 1.0f);
      hud->SetEnabled(true);  // a second activation would switch it off again
    }
    if (!phone->mobileState->mobileIsActive) {
      EXPECT_FALSE(TabShown(EnumMobileTabs::WinScreen));
    }
    wasActive = phone->mobileState->mobileIsActive;
  }
  EXPECT_EQ(activations, 1);
  EXPECT_TRUE(hud->enabled()) << "no second activation while the phone stays open";
  // Opening again when open changes only the wanted tab.
  phone->mobile3D->OpenPhone(EnumMobileTabs::InfoScreen);
  Frames(10);
  EXPECT_EQ(phone->mobile3D->tabToOpen, EnumMobileTabs::InfoScreen);
  EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::WinScreen);
}

TEST_F(PhoneShellTest, ThePoseGrowsAndTurnsAndASquareScreenTakesThePortraitPose) {
  Build(false);
  Frames(3);
  phone->mobile3D->openPhone = true;
  phone->mobile3D->speed = 0.0f;
  phone->mobile3D->size = 0.5f;
  Frame();
  Transform& t = phone->phone->transform();
  EXPECT_NEAR(t.localScale.x, 0.5f * phone->mobile3D->maxVertScale, 1e-5f);
  EXPECT_NEAR(t.localEulerAngles.x, 45.0f, 1e-4f);
  EXPECT_NEAR(t.localEulerAngles.z, 90.0f, 1e-4f);
  Screen::width = Screen::height = 700;
  phone->mobile3D->maxHorizScale = 2.0f;
  Frame();
  EXPECT_NEAR(t.localScale.x, 0.5f * phone->mobile3D->maxVertScale, 1e-5f) << "square is portrait";
  Screen::width = 701;
  phone->mobile3D->endHorizRotation = {180, -90, 90};
  Frame();
  EXPECT_NEAR(t.localScale.x, 1.0f, 1e-5f) << "wider than high is landscape, chosen every frame";
  EXPECT_NEAR(t.localEulerAngles.x, 90.0f, 1e-4f) << "with the landscape turn";
  EXPECT_NEAR(t.localEulerAngles.y, -45.0f, 1e-4f);
  EXPECT_NEAR(t.localEulerAngles.z, 45.0f, 1e-4f);
}

TEST_F(PhoneShellTest, ClosingAPhoneThatStartsClosedDoesNothing) {
  Build(false);
  Frames(2);
  phone->mobile3D->ClosePhone();
  Frames(5);
  EXPECT_FLOAT_EQ(phone->mobile3D->size, 0.0f);
  EXPECT_TRUE(phone->mobile3D->endedRotate);
  EXPECT_FALSE(phone->mobileState->mobileIsActive);
}

// The back key's table, with the click in every case, through the real Escape key.
TEST_F(PhoneShellTest, TheBackKeyFollowsItsTable) {
  struct Case {
    EnumMobileTabs from;
    EnumGameState state;
    EnumMobileTabs to;
  } cases[] = {
      {EnumMobileTabs::HomeScreen, EnumGameState::FreePlay, EnumMobileTabs::HomeScreen},
      {EnumMobileTabs::MusicPlayer, EnumGameState::FreePlay, EnumMobileTabs::MusicPlayer},
      {EnumMobileTabs::LevelChoose, EnumGameState::FreePlay, EnumMobileTabs::MusicPlayer},
      {EnumMobileTabs::WinScreen, EnumGameState::FreePlay, EnumMobileTabs::MusicPlayer},
      {EnumMobileTabs::WinScreen, EnumGameState::StoryMode, EnumMobileTabs::HomeScreen},
      {EnumMobileTabs::WinScreen, EnumGameState::Tutorial, EnumMobileTabs::HomeScreen},
      {EnumMobileTabs::Settings, EnumGameState::FreePlay, EnumMobileTabs::HomeScreen},
      {EnumMobileTabs::InfoScreen, EnumGameState::FreePlay, EnumMobileTabs::HomeScreen},
      {EnumMobileTabs::MessagesScreen, EnumGameState::FreePlay, EnumMobileTabs::HomeScreen},
      {EnumMobileTabs::BGChoose, EnumGameState::FreePlay, EnumMobileTabs::HomeScreen},
      {EnumMobileTabs::ChatScreen, EnumGameState::StoryMode, EnumMobileTabs::MessagesScreen},
  };
  Build(true);
  Frames(3);
  AudioSource* click = phone->mobileSFX->audioSource;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.from));
    state->gameState = c.state;
    phone->switchTabs->SwitchToTab(c.from);
    click->Stop();
    Frame(KeyCode::Escape);
    EXPECT_EQ(phone->switchTabs->ActiveTab(), c.to);
    EXPECT_TRUE(TabShown(c.to));
    EXPECT_TRUE(click->isPlaying()) << "the click sounds even where nothing changes";
  }
  // With the phone away the key is the pause key's, not the phone's.
  phone->switchTabs->SwitchToTab(EnumMobileTabs::InfoScreen);
  state->mobileIsOn = false;
  Frame();
  Frame(KeyCode::Escape);
  EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::InfoScreen);
}

TEST_F(PhoneShellTest, OnTheConsoleEscapeIsIgnoredByThePhone) {
  Build(true, EnumPlatform::Switch);
  Frames(3);
  phone->switchTabs->SwitchToTab(EnumMobileTabs::InfoScreen);
  Frame(KeyCode::Escape);
  EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::InfoScreen);
}

TEST_F(PhoneShellTest, HidingTheShownTabKeepsItActiveAndAnUnknownTabHidesAll) {
  Build(true);
  Frames(3);
  phone->switchTabs->SwitchToTab(EnumMobileTabs::BGChoose);
  phone->switchTabs->HideActivePanel();
  EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::BGChoose);
  EXPECT_FALSE(phone->switchTabs->activeTabCanvas->enabled());
  EXPECT_LT(phone->switchTabs->activeTabRect->transform().position().y, 0.0f) << "moved below the screen";
  phone->switchTabs->SwitchToTab(static_cast<EnumMobileTabs>(42));
  EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::BGChoose);
  for (auto* c : phone->switchTabs->tabsCanvas) EXPECT_FALSE(c->enabled());
}

// The play button's steps, seen from inside the track change it causes: the game state is already
// the pre-chosen one, the phone is still on, its music still plays; after the click all is done.
// (A story run: the tutorial's panels keep the music going while they wait, which the first-launch
// play test follows.)
TEST_F(PhoneShellTest, ThePlayButtonTakesItsStepsInOrder) {
  Build(true);
  Frames(30);
  ASSERT_TRUE(phone->mobileAudio->audioSource->isPlaying());
  state->gameStatePreChosen = EnumGameState::StoryMode;
  struct Seen {
    bool called = false;
    EnumGameState state{};
    bool phoneOn = false, musicOn = false;
  } seen;
  GameStateManager* s = state;
  AudioSource* music = phone->mobileAudio->audioSource;
  TracksContainerSO::OnTrackChange.Add(&seen, [&seen, s, music] {
    seen = {true, s->gameState, s->mobileIsOn, music->isPlaying()};
  });
  phone->playButton->OnButtonClick();
  TracksContainerSO::OnTrackChange.Remove(&seen);
  ASSERT_TRUE(seen.called) << "the selected track became the current track";
  EXPECT_EQ(seen.state, EnumGameState::StoryMode);
  EXPECT_TRUE(seen.phoneOn);
  EXPECT_TRUE(seen.musicOn);
  EXPECT_FALSE(state->mobileIsOn);
  EXPECT_FALSE(phone->mobile3D->openPhone);
  EXPECT_FALSE(phone->mobileState->mobileIsActive) << "the restart switched the screen off";
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->time(), 0.0f) << "stopped, not paused";
  EXPECT_TRUE(phone->mobileSFX->audioSource->isPlaying());
  EXPECT_TRUE(state->countingDown);
}

TEST_F(PhoneShellTest, WithoutASelectedTrackPlayChangesNoTrack) {
  Build(true);
  Frames(3);
  phone->switchTrack->selectedTrack = nullptr;
  int changes = 0;
  TracksContainerSO::OnTrackChange.Add(&changes, [&changes] { ++changes; });
  phone->playButton->OnButtonClick();
  TracksContainerSO::OnTrackChange.Remove(&changes);
  EXPECT_EQ(changes, 0);
}

// Lo-fi each time the phone opens (the current track from its start), clear on a preview.
TEST_F(PhoneShellTest, LoFiOnEveryOpeningAndClearOnAPreview) {
  Build(false);
  Frames(60);
  MobileAudio* a = phone->mobileAudio;
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    OpenOn(EnumMobileTabs::HomeScreen);
    ASSERT_TRUE(a->audioSource->isPlaying());
    EXPECT_EQ(a->audioSource->clip, content->tracksContainer.currentTrack->clip);
    EXPECT_TRUE(a->audioReverb->enabled());
    EXPECT_TRUE(a->audioLowPass->enabled());
    EXPECT_FLOAT_EQ(a->audioSource->volume, a->normalVolume / 3.0f);
    a->PlayTrack(content->tracksContainer.tracksFree.front()->clip, false);
    EXPECT_FALSE(a->audioReverb->enabled());
    EXPECT_FALSE(a->audioLowPass->enabled());
    EXPECT_FLOAT_EQ(a->audioSource->volume, a->normalVolume);
    phone->mobileState->DeactivateMobile();
    phone->mobile3D->ClosePhone();
    Frames(90);
  }
}

TEST_F(PhoneShellTest, PausingThePreviewTwiceResumesWithTheSameSound) {
  Build(false);
  Frames(2);
  MobileAudio* a = phone->mobileAudio;
  a->audioSource->clip = nullptr;
  a->PauseTrack();
  EXPECT_FALSE(a->trackIsPaused) << "nothing loaded: nothing changes";
  a->PlayTrack(content->tracksContainer.tracksFree.front()->clip, false);
  Frames(30);
  a->PauseTrack();
  EXPECT_TRUE(a->trackIsPaused);
  const float at = a->audioSource->time();
  Frames(30);
  EXPECT_FLOAT_EQ(a->audioSource->time(), at);
  a->PauseTrack();
  EXPECT_FALSE(a->trackIsPaused);
  Frames(30);
  EXPECT_GT(a->audioSource->time(), at);
  EXPECT_FALSE(a->audioLowPass->enabled());
}

TEST_F(PhoneShellTest, TheStartTrackIsNeverTheLastStoryTrackAndClicksVaryInPitch) {
  Build(true);
  const auto& story = content->tracksContainer.tracksStory;
  ASSERT_GE(story.size(), 3u);
  std::set<const AudioClip*> drawn;
  for (int i = 0; i < 300; ++i) {
    phone->mobileBGAudio->PlayBGTrack(true);
    drawn.insert(phone->mobileAudio->audioSource->clip.get());
  }
  EXPECT_EQ(drawn.count(story.back()->clip.get()), 0u);
  EXPECT_GT(drawn.size(), 1u);
  std::set<float> pitches;
  for (int i = 0; i < 10; ++i) {
    phone->mobileSFX->PlaySFX();
    const float p = phone->mobileSFX->audioSource->pitch;
    EXPECT_GE(p, 0.85f);
    EXPECT_LE(p, 1.1f);
    pitches.insert(p);
  }
  EXPECT_GT(pitches.size(), 5u);
}

TEST_F(PhoneShellTest, TheBlackCoverStaysBlackWhileOffAndClearsSoonAfterActivation) {
  Build(false);
  Frames(3);
  ui::Image* image = phone->canvas->gameObject()->transform().Find("Overall Black Panel")->gameObject()->GetComponent<ui::Image>();
  image->color.a = 0.01f;
  Frame();
  EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "black while the phone is off, however low its alpha";
  OpenOn(EnumMobileTabs::HomeScreen);
  Frames(20);
  EXPECT_FLOAT_EQ(image->color.a, 0.0f);
}

// A won run is not paused, so R (or a lost second ball) restarts it with the win screen open: the
// phone must go away as it does when a run resumes, not stay over the new run with its screen off.
TEST_F(PhoneShellTest, RestartingFromTheWinScreenPutsThePhoneAway) {
  Build(false);
  while (state->GetPauseOrCounting() && Time::frameCount < 600) Frame();
  ASSERT_FALSE(state->GetPauseOrCounting());
  state->gameIsWon = true;  // as the last hit does
  scene->FindObjectOfType<WinGame>()->OnWinGame();
  for (int i = 0; i < 240 && !phone->mobileState->mobileIsActive; ++i) Frame();
  ASSERT_TRUE(phone->mobileState->mobileIsActive);
  ASSERT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::WinScreen);
  AudioSource* phoneMusic = phone->mobileAudio->audioSource;
  ASSERT_TRUE(phoneMusic->isPlaying()) << "the phone plays its music over the won run";
  Frame(KeyCode::R);
  EXPECT_FALSE(state->gameIsWon);
  EXPECT_TRUE(state->countingDown) << "a fresh countdown";
  EXPECT_FALSE(state->mobileIsOn) << "the phone is put away";
  EXPECT_FALSE(phoneMusic->isPlaying());
  Frames(60);
  EXPECT_FLOAT_EQ(phone->mobile3D->size, 0.0f);
  EXPECT_TRUE(scene->FindObjectOfType<GameCanvas>()->gameCanvas->enabled()) << "the HUD is back";
  // And the run is a run again: Escape pauses it into the phone.
  while (state->GetPauseOrCounting() && Time::frameCount < 2000) Frame();
  Frame(KeyCode::Escape);
  EXPECT_TRUE(state->gameIsPaused);
  EXPECT_TRUE(state->mobileIsOn);
}

// A drop-down's list and the blocker beside it are the only things made and destroyed while the
// game runs. A press on either takes the focus; the selection mark, which follows the focus, must
// not go down with them (it was destroyed with the list and then put under a live element, which
// crashed the drawing of the phone).
TEST_F(PhoneShellTest, ChoosingFromADropDownKeepsTheSelectionMark) {
  struct Case {
    const char* name;
    bool onAnItem;  // else beside the list
  } cases[] = {{"an item", true}, {"beside the list", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(true);
    Frames(3);
    phone->switchTabs->SwitchToTab(EnumMobileTabs::Settings);
    scene->FindObjectOfType<SettingsTabsManager>()->ChooseNewSettingsTab(1);
    Frames(2);
    auto* dropdown = scene->Find("Orientation Dropdown")->GetComponent<ui::Dropdown>();
    ASSERT_TRUE(dropdown->gameObject()->activeInHierarchy());
    dropdown->Show();
    Frame();
    ASSERT_TRUE(dropdown->IsExpanded());
    Vector2 at{10.0f, 10.0f};  // the phone's frame, off its screen: the blocker covers the canvas
    if (c.onAnItem) {
      Transform* items = nullptr;
      for (Transform* t = &dropdown->list()->transform(); t && !items;) {
        items = t->Find("Content");
        t = t->childCount() > 0 ? t->GetChild(0) : nullptr;
      }
      ASSERT_NE(items, nullptr);
      ASSERT_TRUE(ScreenMiddle(items->GetChild(1)->gameObject(), at));
    } else {
      Vector2 box{};
      ASSERT_TRUE(ScreenMiddle(InTab(EnumMobileTabs::Settings, "Home Button"), box));
      at = box;
    }
    Tap(at);
    Frames(2);
    EXPECT_FALSE(dropdown->IsExpanded());
    ASSERT_NE(scene->Find("Selection Mark"), nullptr) << "the mark is still in the scene";
    EXPECT_FALSE(phone->buttonsManager->imageMark->gameObject()->destroyed());
    TearDown();
  }
}

// The hidden tabs wait below the phone's screen with their elements active: the arrow keys from the
// home screen's lowest button must not carry the focus down into them, where Return pressed an
// unseen button and the player was lost.
TEST_F(PhoneShellTest, TheArrowsKeepTheFocusOnTheShownTab) {
  Build(true);
  Frames(3);
  GameObject* play = InTab(EnumMobileTabs::HomeScreen, "Play Button");
  ASSERT_NE(play, nullptr);
  const Transform* home = &phone->tabRoots[static_cast<int>(EnumMobileTabs::HomeScreen)]->transform();
  for (KeyCode key : {KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow}) {
    SCOPED_TRACE(static_cast<int>(key));
    ui::EventSystem::current()->SetSelectedGameObject(play);
    Frame();
    Frame(key);
    Frame();
    GameObject* focused = ui::EventSystem::current()->currentSelectedGameObject();
    ASSERT_NE(focused, nullptr);
    bool onHome = false;
    for (const Transform* t = &focused->transform(); t && !onHome; t = t->parent()) onHome = t == home;
    EXPECT_TRUE(onHome) << focused->name;
  }
}

// The win screen's lines: caption, colon and value; the now-available line by kind of run.
TEST_F(PhoneShellTest, TheWinScreenWritesItsLinesByKindOfRun) {
  Build(false);
  Frames(3);
  StatisticsManager* s = phone->statistics;
  auto* story = scene->CreateGameObject("Story")->AddComponent<StoryManager>();
  s->storyManager = story;
  auto* accuracy = scene->FindObjectOfType<AccuracyGradePointsManager>();
  accuracy->overallAccuracy = 0.98765f;
  TrackSO* track = content->tracksContainer.currentTrack;
  s->UpdateStatistics();
  EXPECT_EQ(s->accuracyUI->text(), "Accuracy: 98.76 %");
  EXPECT_NE(s->lengthUI->text().find(":"), std::string::npos);
  EXPECT_EQ(s->coverUI->sprite, track->cover);
  struct Case {
    EnumGameState state;
    int openedStages;
    bool shown;
  } cases[] = {{EnumGameState::FreePlay, 3, false},
               {EnumGameState::Tutorial, 3, false},
               {EnumGameState::StoryMode, 3, true},
               {EnumGameState::StoryMode, 15, true},
               {EnumGameState::StoryMode, 16, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state) * 100 + c.openedStages);
    state->gameState = c.state;
    SaveData::current().openedStages = c.openedStages;
    s->UpdateStatistics();
    EXPECT_EQ(s->nowAvailable->gameObject()->activeSelf(), c.shown);
    if (c.shown) {
      EXPECT_FALSE(s->nowAvailable->text().empty());
    }
  }
}

TEST_F(PhoneShellTest, TheWinScreenSpeaksTheLanguageInForceAndSaysItAgainWhenItChanges) {
  Build(false);
  Frames(3);
  StatisticsManager* s = phone->statistics;
  auto* story = scene->CreateGameObject("Story")->AddComponent<StoryManager>();
  s->storyManager = story;
  auto* accuracy = scene->FindObjectOfType<AccuracyGradePointsManager>();
  auto* language = scene->FindObjectOfType<LanguageSettings>();
  auto* fonts = scene->FindObjectOfType<FontSettings>();
  ASSERT_NE(language, nullptr);
  auto say = [&](const char* id, EnumLanguages l) { return content->FindText(id)->GetText(l); };
  accuracy->overallAccuracy = 0.98765f;
  accuracy->overallGrade = EnumHitGrade::Great;
  state->gameState = EnumGameState::StoryMode;
  SaveData::current().openedStages = 3;
  // Chosen in the settings but not saved: the win screen speaks it all the same.
  language->ChangeLanguage(EnumLanguages::German);
  s->UpdateStatistics();
  EXPECT_EQ(SaveData::current().language, 0);
  EXPECT_EQ(s->accuracyUI->text(), say(text_ids::kWinAccuracy, EnumLanguages::German) + ": 98.76 %");
  const std::string points = s->pointsUI->text().substr(s->pointsUI->text().find(':'));
  const std::string length = s->lengthUI->text().substr(s->lengthUI->text().find(':'));

  language->ChangeLanguage(EnumLanguages::Russian);
  EXPECT_EQ(s->accuracyUI->text(), say(text_ids::kWinAccuracy, EnumLanguages::Russian) + ": 98.76 %");
  EXPECT_EQ(s->pointsUI->text(), say(text_ids::kWinPoints, EnumLanguages::Russian) + points)
      << "the run's value kept";
  EXPECT_EQ(s->lengthUI->text(), say(text_ids::kWinLength, EnumLanguages::Russian) + length);
  EXPECT_EQ(s->gradeUI->text(), say(text_ids::kWinGrade, EnumLanguages::Russian) + ": " +
                                    say(text_ids::kOverallGreat, EnumLanguages::Russian));
  EXPECT_EQ(s->nowAvailable->text(), say(text_ids::kWinNowAvailable, EnumLanguages::Russian));

  // A later run in free play hides the line; a language change does not bring it back.
  state->gameState = EnumGameState::FreePlay;
  s->UpdateStatistics();
  language->ChangeLanguage(EnumLanguages::Japanese);
  EXPECT_FALSE(s->nowAvailable->gameObject()->activeSelf());
  EXPECT_EQ(s->accuracyUI->font(), fonts->japaneseFont) << "the lines follow the font";
}

TEST_F(PhoneShellTest, AccuracyAndNumbersAreWrittenAsTheStatisticsShowThem) {
  struct Case {
    float accuracy;
    const char* shown;
  } cases[] = {{0.98765f, "98.76"}, {0.123456f, "12.35"}, {1.0f, "100"}, {0.0f, "0"}, {0.00125f, "0.12"}};
  for (const Case& c : cases)
    EXPECT_EQ(StatisticsManager::NumberText(StatisticsManager::AccuracyPercent(c.accuracy)), c.shown) << c.accuracy;
}

TEST_F(PhoneShellTest, TheWinButtonsFollowTheGameStateOnlyWhenItChanges) {
  Build(false);
  Frames(2);
  WinRepeatOrContinue* w = phone->winButtons;
  struct Case {
    EnumGameState state;
    bool replay, playlist, next, home;
    float homeX;  // the home key beside the next one, or alone in the middle
  } cases[] = {{EnumGameState::StoryMode, false, false, true, true, 160.0f},
               {EnumGameState::Tutorial, false, false, false, true, 0.0f},
               {EnumGameState::FreePlay, true, true, false, false, 0.0f},
               {EnumGameState::StoryMode, false, false, true, true, 160.0f}};
  for (const Case& c : cases) {
    state->gameState = c.state;
    Frame();
    EXPECT_EQ(w->replayButton->activeSelf(), c.replay);
    EXPECT_EQ(w->playlistButton->activeSelf(), c.playlist);
    EXPECT_EQ(w->nextButton->activeSelf(), c.next);
    EXPECT_EQ(w->homeButton->activeSelf(), c.home);
    if (c.home) {
      EXPECT_FLOAT_EQ(w->homeButton->GetComponent<ui::RectTransform>()->anchoredPosition().x, c.homeX);
    }
  }
  // Unchanged state: a button switched by hand stays as it is.
  w->nextButton->SetActive(true);
  Frame();
  EXPECT_TRUE(w->nextButton->activeSelf());
}

// A tap reaches the button under it on the phone as drawn now: in mid-turn the same button lies
// elsewhere on the screen than when the phone is fully open.
TEST_F(PhoneShellTest, ATapOnTheTurningPhoneReachesTheButtonUnderIt) {
  Build(true);
  Frames(3);
  GameObject* info = InTab(EnumMobileTabs::HomeScreen, "Info App");
  ASSERT_NE(info, nullptr);
  Vector2 open{};
  ASSERT_TRUE(ScreenMiddle(info, open));
  phone->mobile3D->speed = 0.0f;
  phone->mobile3D->size = 0.8f;
  Frame();
  Vector2 turning{};
  ASSERT_TRUE(ScreenMiddle(info, turning));
  ASSERT_GT(std::hypot(open.x - turning.x, open.y - turning.y), 20.0f) << "the turn moves the button on screen";
  Tap(open);
  EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::HomeScreen) << "where it was is not where it is";
  Tap(turning);
  EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::InfoScreen);
}

// The phone's tabs are laid out for portrait: on a landscape window the open phone keeps them
// upright (the first corner's neighbour up the element's left edge lies above it on screen), and a
// tap still reaches the button drawn under it, open and in mid-turn.
TEST_F(PhoneShellTest, OnALandscapeWindowThePhoneStaysUprightAndTapsReachItsButtons) {
  struct Case {
    int width, height;
  } cases[] = {{1920, 1080}, {1280, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Build(true);
    Screen::width = c.width;
    Screen::height = c.height;
    Frames(3);
    Transform& t = phone->phone->transform();
    EXPECT_NEAR(t.localScale.x, phone->mobile3D->maxHorizScale, 1e-5f) << "the landscape scale";
    GameObject* info = InTab(EnumMobileTabs::HomeScreen, "Info App");
    ASSERT_NE(info, nullptr);
    Vector2 corners[4];
    ASSERT_TRUE(info->GetComponent<ui::RectTransform>()->GetScreenCorners(corners));
    EXPECT_GT(corners[1].y - corners[0].y, 50.0f) << "the element's left edge runs up the screen";
    EXPECT_NEAR(corners[1].x, corners[0].x, 1.0f);
    EXPECT_GT(corners[3].x - corners[0].x, 50.0f) << "its bottom edge runs to the right";
    Vector2 open{};
    ASSERT_TRUE(ScreenMiddle(info, open));
    phone->mobile3D->speed = 0.0f;
    phone->mobile3D->size = 0.8f;
    Frame();
    Vector2 turning{};
    ASSERT_TRUE(ScreenMiddle(info, turning));
    ASSERT_GT(std::hypot(open.x - turning.x, open.y - turning.y), 20.0f);
    Tap(open);
    EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::HomeScreen) << "where it was is not where it is";
    Tap(turning);
    EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::InfoScreen);
    TearDown();
  }
}

// The home screen names the selected track and its artist in the panel above the play button; the
// longest names of the content still fit inside it.
TEST_F(PhoneShellTest, TheSelectedTracksNameFitsItsPanelForEveryTrack) {
  Build(true);
  Frames(3);
  GameObject* panel = InTab(EnumMobileTabs::HomeScreen, "Selected Track");
  ASSERT_NE(panel, nullptr);
  auto* label = panel->transform().Find("Track")->gameObject()->GetComponent<ui::Text>();
  ASSERT_NE(label, nullptr);
  const Vector2 box = label->gameObject()->GetComponent<ui::RectTransform>()->sizeDelta();
  std::string error;
  auto target = SdlRenderBackend::Offscreen(Screen::width, Screen::height, &error);
  ASSERT_NE(target, nullptr) << error;
  SceneRenderer renderer;
  for (const auto& track : content->tracks()) {
    SCOPED_TRACE(track->id);
    phone->switchTrack->selectedTrack = track.get();
    Frame();
    renderer.Render(*target);
    ASSERT_GT(label->renderedHeight(), 0);
    // The phone's screen texture holds one texel per canvas unit.
    EXPECT_LE(label->renderedHeight(), box.y) << label->text();
    EXPECT_LE(label->renderedWidth(), box.x) << label->text();
  }
}

// The info screen's text lies between the title bar and the home button, and all of it fits there.
TEST_F(PhoneShellTest, TheInfoTextFitsBetweenTheTitleAndTheHomeButton) {
  Build(true);
  Frames(3);
  phone->switchTabs->SwitchToTab(EnumMobileTabs::InfoScreen);
  Frame();
  auto* body = InTab(EnumMobileTabs::InfoScreen, "Info Text")->GetComponent<ui::Text>();
  ASSERT_NE(body, nullptr);
  std::string error;
  auto target = SdlRenderBackend::Offscreen(Screen::width, Screen::height, &error);
  ASSERT_NE(target, nullptr) << error;
  SceneRenderer renderer;
  renderer.Render(*target);
  // Canvas units: the phone's screen texture holds one texel per unit.
  auto span = [](GameObject* go, float& bottom, float& top) {
    const ui::Rect b = go->GetComponent<ui::RectTransform>()->CanvasBounds();
    bottom = b.y;
    top = b.yMax();
  };
  float textBottom = 0, textTop = 0, barBottom = 0, barTop = 0, homeBottom = 0, homeTop = 0;
  span(body->gameObject(), textBottom, textTop);
  span(InTab(EnumMobileTabs::InfoScreen, "Title Bar"), barBottom, barTop);
  span(InTab(EnumMobileTabs::InfoScreen, "Home Button"), homeBottom, homeTop);
  EXPECT_LE(textTop, barBottom) << "under the title bar";
  EXPECT_GE(textBottom, homeTop) << "over the home button";
  EXPECT_LE(body->renderedHeight(), static_cast<int>(textTop - textBottom)) << "all of it shown";
}

// The info text speaks the language in force, and with keys the player bound its keyboard
// paragraph names them instead; the other paragraphs stay in the language.
TEST_F(PhoneShellTest, TheInfoTextFollowsTheLanguageAndNamesTheBoundKeys) {
  Build(true);
  Frames(3);
  auto* body = InTab(EnumMobileTabs::InfoScreen, "Info Text")->GetComponent<ui::Text>();
  auto* language = scene->FindObjectOfType<LanguageSettings>();
  auto say = [&](const char* id, EnumLanguages l) { return content->FindText(id)->GetText(l); };
  language->ChangeLanguage(EnumLanguages::German);
  Frame();
  EXPECT_NE(body->text().find(say(text_ids::kInfoKeyboard, EnumLanguages::German)), std::string::npos);
  EXPECT_NE(body->text().find(say(text_ids::kInfoArt, EnumLanguages::German)), std::string::npos);
  EXPECT_NE(body->text().find("DotGothic16 (SIL Open Font License 1.1)"), std::string::npos) << "names kept";

  KeyBindings keys = KeyBindings::Defaults();
  keys.Bind(KeyAction::HitLeft, KeyCode::A);
  KeyBindings::Active() = keys;
  Frame();
  EXPECT_EQ(body->text().find(say(text_ids::kInfoKeyboard, EnumLanguages::German)), std::string::npos);
  EXPECT_NE(body->text().find("Keyboard: A, "), std::string::npos) << body->text();
  EXPECT_NE(body->text().find(say(text_ids::kInfoTouch, EnumLanguages::German)), std::string::npos);
  language->ChangeLanguage(EnumLanguages::Russian);
  EXPECT_NE(body->text().find("Keyboard: A, "), std::string::npos) << "the bound keys survive a change";
  EXPECT_NE(body->text().find(say(text_ids::kInfoTouch, EnumLanguages::Russian)), std::string::npos);

  KeyBindings::Active() = KeyBindings::Defaults();
  Frame();
  EXPECT_NE(body->text().find(say(text_ids::kInfoKeyboard, EnumLanguages::Russian)), std::string::npos);
}

// Wallpaper: the saved choice is shown (an unknown value shows the field and is kept); a drag
// stops at the bounds and the bound is what is saved.
TEST_F(PhoneShellTest, TheWallpaperChoiceAndItsPlaceAreSaved) {
  Build(true);
  Frames(3);
  BackgroundChange* change = phone->backgroundChange;
  change->ChangBackground(3);
  EXPECT_EQ(SaveData::current().background, 3);
  ui::Image* wallpaper = phone->backgroundMover->background->GetComponent<ui::Image>();
  EXPECT_EQ(wallpaper->sprite, change->wallpapers[3]);
  change->ChangBackground(7);
  EXPECT_EQ(SaveData::current().background, 7);
  EXPECT_EQ(wallpaper->sprite, change->wallpapers[0]);

  BackgroundMover* m = phone->backgroundMover;
  const float W = m->background->rect().width, H = m->background->rect().height;
  const float w = m->mobileCanvas->rect().width, h = m->mobileCanvas->rect().height;
  // The picture hangs from the screen's top: it goes up by at most its extra height (its bottom
  // edge on the screen's) and never down (a band would show above it).
  m->SetBGPosition(1e6f, 1e6f);
  EXPECT_FLOAT_EQ(m->currentBackgroundPosition.x, W / 2 - w / 2);
  EXPECT_FLOAT_EQ(m->currentBackgroundPosition.y, H - h);
  m->SetBGPosition(-1e6f, -1e6f);
  EXPECT_FLOAT_EQ(m->currentBackgroundPosition.x, -(W / 2 - w / 2));
  EXPECT_FLOAT_EQ(m->currentBackgroundPosition.y, 0.0f);
  m->toClamp = false;
  m->SetBGPosition(-5000.0f, 300.0f);
  EXPECT_FLOAT_EQ(m->currentBackgroundPosition.x, -5000.0f);
  m->toClamp = true;
  m->SetBGPosition(0, 0);

  // A drag on the phone's screen far to the left ends at the left bound, which is saved.
  Vector2 start{};
  ASSERT_TRUE(ScreenMiddle(phone->tabRoots[0], start));
  start.y -= 60.0f;  // between the app buttons and the track panel
  Input::BeginFrame();
  Input::FeedTouch({0, start, TouchPhase::Began});
  RunEngineFrame(1.0f / 60.0f);
  ASSERT_TRUE(m->isDragging);
  for (int i = 1; i <= 10; ++i) {
    Input::BeginFrame();
    Input::FeedTouch({0, {start.x + 400.0f * static_cast<float>(i), start.y}, TouchPhase::Moved});
    RunEngineFrame(1.0f / 60.0f);
  }
  Input::BeginFrame();
  Input::FeedTouch({0, {start.x + 4000.0f, start.y}, TouchPhase::Ended});
  RunEngineFrame(1.0f / 60.0f);
  EXPECT_FALSE(m->isDragging);
  EXPECT_FLOAT_EQ(SaveData::current().backgroundX, W / 2 - w / 2);
  EXPECT_NEAR(SaveData::current().backgroundY, 0.0f, 0.01f) << "a sideways drag";
}

TEST_F(PhoneShellTest, OnTheConsoleTheWallpaperCannotBeDraggedAndTheHintIsHidden) {
  Build(true, EnumPlatform::Switch);
  Frames(2);
  EXPECT_FALSE(phone->backgroundMover->allowToMove);
  EXPECT_FALSE(phone->backgroundMover->moveHand->activeSelf());
}

TEST_F(PhoneShellTest, TheBatteryGaugeFollowsTheChargeAndTheClockTheLocalTime) {
  Build(true);
  Frames(2);
  auto* gauge = scene->FindObjectOfType<BatteryMobile>()->batteryLevelImage;
  Device::batteryOverride = 0.25f;
  Frame();
  EXPECT_FLOAT_EQ(gauge->transform().localScale.x, 0.25f);
  Device::batteryOverride = -1.0f;
  Frame();
  EXPECT_FLOAT_EQ(gauge->transform().localScale.x, 0.25f) << "no reading leaves the gauge as it was";
  Device::batteryOverride.reset();
  struct Case {
    int h, m;
    const char* shown;
  } cases[] = {{7, 3, "07:03"}, {12, 0, "12:00"}, {0, 5, "00:05"}, {23, 59, "23:59"}};
  auto* clock = scene->FindObjectOfType<TimeMobile>();
  for (const Case& c : cases) {
    Device::timeOverride = Device::LocalTime{c.h, c.m};
    Frame();
    EXPECT_EQ(clock->text->text(), c.shown);
  }
  Device::timeOverride.reset();
}

TEST_F(PhoneShellTest, TheDimmingLayerIsOffOnlyOnTheHomeScreenAndTheWallpaperChooser) {
  Build(true);
  Frames(2);
  auto* fade = scene->FindObjectOfType<BackgroundFade>();
  for (int i = 0; i < 9; ++i) {
    const auto tab = static_cast<EnumMobileTabs>(i);
    phone->switchTabs->SwitchToTab(tab);
    Frame();
    EXPECT_EQ(fade->fadeImage->enabled(), tab != EnumMobileTabs::HomeScreen && tab != EnumMobileTabs::BGChoose) << i;
  }
}

// Focus: a tab switch focuses its first active candidate; a focused element that goes away hands
// the focus to the shown tab's first candidate; a dropped focus comes back; the mark follows.
TEST_F(PhoneShellTest, TheFocusStaysOnALiveElementAndTheMarkFollowsIt) {
  Build(true, EnumPlatform::Switch);
  Frames(3);
  ui::EventSystem* events = ui::EventSystem::current();
  ButtonGroup* home = phone->switchTabs->tabs[0]->buttonGroup;
  ASSERT_GE(home->firstButton.size(), 3u);
  EXPECT_FALSE(home->firstButton[0]->activeInHierarchy()) << "continue: no run yet";
  phone->switchTabs->SwitchToTab(EnumMobileTabs::HomeScreen);
  EXPECT_EQ(events->currentSelectedGameObject(), home->firstButton[1]) << "the second candidate";
  Frame();
  ui::RectTransform* mark = phone->buttonsManager->imageMark;
  EXPECT_EQ(mark->transform().parent(), &home->firstButton[1]->transform());
  EXPECT_EQ(mark->transform().GetSiblingIndex(), 0);
  events->SetSelectedGameObject(home->firstButton[3]);
  home->firstButton[3]->SetActive(false);
  Frame();
  EXPECT_EQ(events->currentSelectedGameObject(), home->firstButton[1]);
  home->firstButton[3]->SetActive(true);
  events->ClearSelection();
  Frame();
  EXPECT_EQ(events->currentSelectedGameObject(), home->firstButton[1]) << "a dropped focus comes back";
  EXPECT_TRUE(phone->mark->isEnabled) << "the mark blinks on the console";
}

TEST_F(PhoneShellTest, TheMarkBlinksOnTheConsoleAndIsClearOnPhones) {
  Build(true, EnumPlatform::Mobile);
  Frames(3);
  EXPECT_FALSE(phone->mark->isEnabled);
  EXPECT_FLOAT_EQ(phone->mark->image->color.a, 0.0f);
  MarkImage m;
  ui::Image image;
  m.image = &image;
  m.colorMin = {0, 0, 0, 0};
  m.colorMax = {1, 1, 1, 1};
  m.alphaSpeed = 3.0f;
  // Full at a quarter blink (pi/6 s at speed 3), clear again at half (pi/3 s).
  float t = 0.0f;
  const float dt = 1.0f / 600.0f;
  float peak = 0.0f, peakAt = 0.0f;
  Time::deltaTime = dt;
  while (t < 1.0f) {
    m.Update();
    t += dt;
    if (image.color.a > peak) peak = image.color.a, peakAt = t;
  }
  EXPECT_NEAR(peak, 1.0f, 1e-3f);
  EXPECT_NEAR(peakAt, 3.14159f / 6.0f, 0.01f);
}

}  // namespace
}  // namespace tt::game::testing

namespace tt::game::testing {
namespace {

TEST_F(PhoneShellTest, ThePhoneCaptionsFollowTheLanguage) {
  Build(true);
  Frames(3);
  ui::Text* play = InTab(EnumMobileTabs::HomeScreen, "Play Button")->GetComponentInChildren<ui::Text>();
  const TextSO* record = content->FindText("ui.play");
  ASSERT_EQ(play->text(), record->GetText(EnumLanguages::English));
  ASSERT_NE(record->GetText(EnumLanguages::German), record->GetText(EnumLanguages::English));
  LanguageSettings::OnLanguageChange.Raise(EnumLanguages::German);
  EXPECT_EQ(play->text(), record->GetText(EnumLanguages::German));
}

}  // namespace
}  // namespace tt::game::testing
