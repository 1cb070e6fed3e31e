// The story's screens on the real phone: the messages list's stage buttons, the chat's avatars and
// phrase, and the chat's choice between Play and Continue as runs start and pause.
#include <set>

#include "../phone/PhoneFixture.h"
#include "game/phone/levels/LevelChooseTabManager.h"
#include "engine/render/Sprite.h"
#include "game/content/Records.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"
#include "game/story/ChatPlayOrContinue.h"
#include "game/story/StoryManager.h"
#include "game/story/TutorialManager.h"
#include "scenes/MainSceneChat.h"

namespace tt::game::testing {
namespace {

class ChatScreenTest : public PhoneFixture {
 protected:
  void BuildInThePhone() {
    // A new player's record: the fixture's fresh data folder holds no save to read.
    const SaveData fresh;
    SaveData::current(&fresh);
    Build(true);
    chat = scenes::LastChatTabs();
    ASSERT_NE(chat.storyKey, nullptr);
    story = scene->FindObjectOfType<StoryManager>();
    Frames(2);
  }
  // The saved progress as a returning player's: stage `n` made current as a new scene would.
  void SavedStage(int n) {
    SaveData::current().stage = n;
    SaveData::current().openedStages = n;
    story->SetStage(false);
    Frames(1);
  }
  const StageSO& StageRecord(int n) const { return *content->stageContainer.stages[static_cast<size_t>(n)]; }
  bool ShowsContinue() const {
    const bool cont = chat.resume->gameObject()->activeSelf();
    EXPECT_NE(cont, chat.play->gameObject()->activeSelf()) << "exactly one of Play and Continue";
    return cont;
  }
  // Play in the chat after picking a conversation, and the countdown run down into the run.
  void PlayFromChat(ui::Button* conversation) {
    conversation->Press();
    chat.play->Press();
    Frames(10);
  }
  void PauseIntoThePhone() {
    Frame(KeyCode::Escape);
    for (int i = 0; i < 240 && !(phone->mobileState->mobileIsActive && phone->mobile3D->endedRotate); ++i) Frame();
  }

  scenes::ChatTabParts chat;
  StoryManager* story = nullptr;
};

TEST_F(ChatScreenTest, TheTutorialPickedWhileStageFiveIsSavedShowsTheTutorialInTheChatAndStageFiveInTheList) {
  BuildInThePhone();
  SavedStage(5);
  EXPECT_EQ(chat.messageAvatar->sprite, StageRecord(5).avatar);
  EXPECT_EQ(chat.chatAvatar->sprite, StageRecord(5).avatar);
  chat.tutorialKey->Press();
  EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::ChatScreen);
  EXPECT_EQ(chat.chatAvatar->sprite, StageRecord(0).avatar) << "the chat follows the stage the next run plays";
  EXPECT_EQ(chat.phrase->text(), StageRecord(0).phrase->GetText(EnumLanguages::English));
  EXPECT_EQ(chat.messageAvatar->sprite, StageRecord(5).avatar) << "the list follows the saved story stage";
  EXPECT_NE(StageRecord(0).avatar, StageRecord(5).avatar);
  EXPECT_EQ(chat.messageCounter->text(), "5/15");
  chat.storyKey->Press();
  EXPECT_EQ(chat.chatAvatar->sprite, StageRecord(5).avatar);
  EXPECT_EQ(chat.phrase->text(), StageRecord(5).phrase->GetText(EnumLanguages::English));
}

TEST_F(ChatScreenTest, EveryStageHasAnAvatarOfItsOwn) {
  BuildInThePhone();
  std::set<const Sprite*> seen;
  for (const StageSO* s : content->stageContainer.stages) {
    ASSERT_NE(s->avatar, nullptr) << s->stageNumber;
    EXPECT_TRUE(seen.insert(s->avatar.get()).second) << "stage " << s->stageNumber << " shares its avatar";
  }
  EXPECT_EQ(seen.size(), 16u);
}

TEST_F(ChatScreenTest, PlayOrContinueFollowsThePausedRunAndThePick) {
  BuildInThePhone();
  // Waiting in the phone at launch is a pause with no run of the story's kind behind it.
  chat.storyKey->Press();
  EXPECT_FALSE(ShowsContinue());
  PlayFromChat(chat.storyKey);
  ASSERT_EQ(state->gameState, EnumGameState::StoryMode);
  PauseIntoThePhone();
  ASSERT_TRUE(state->gameIsPaused);
  EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::ChatScreen) << "a story pause lands in the chat";
  EXPECT_TRUE(ShowsContinue());
  const struct {
    ui::Button* pick;
    bool wantContinue;
    const char* why;
  } picks[] = {{chat.tutorialKey, false, "the tutorial is another kind of run"},
               {chat.storyKey, true, "the story again: the paused run"},
               {chat.tutorialKey, false, "and the tutorial again"}};
  for (const auto& p : picks) {
    p.pick->Press();
    EXPECT_EQ(ShowsContinue(), p.wantContinue) << p.why;
  }
}

TEST_F(ChatScreenTest, AFreePlayPauseChangeAlwaysShowsPlay) {
  BuildInThePhone();
  PlayFromChat(chat.storyKey);
  PauseIntoThePhone();
  ASSERT_TRUE(ShowsContinue());
  // A free-play run from the home screen's play button, then paused into the music player.
  state->SetGameStatePreChosen(EnumGameState::FreePlay);
  phone->playButton->OnButtonClick();
  Frames(10);
  EXPECT_FALSE(ShowsContinue()) << "the pause ended in free play";
  PauseIntoThePhone();
  EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::MusicPlayer);
  EXPECT_FALSE(ShowsContinue()) << "paused in free play";
}

TEST_F(ChatScreenTest, ContinueResumesThePausedRunAndPlayStartsTheChosenStage) {
  BuildInThePhone();
  SavedStage(3);
  PlayFromChat(chat.storyKey);
  const StageSO& third = StageRecord(3);
  EXPECT_EQ(content->tracksContainer.currentTrack, third.track);
  auto* levels = scene->FindObjectOfType<LevelChooseTabManager>();
  EXPECT_EQ(levels->levelSO, third.level);
  EXPECT_EQ(levels->gameModeSO, third.gameMode);
  EXPECT_FALSE(state->mobileIsOn) << "Play leaves the phone";
  // Into the track, paused before the unplayed ball is lost.
  for (int i = 0; i < 600 && state->countingDown; ++i) Frame();
  Frames(20);
  ASSERT_TRUE(state->TrackHasBegun());
  PauseIntoThePhone();
  chat.resume->Press();
  Frames(2);
  EXPECT_FALSE(state->mobileIsOn);
  EXPECT_FALSE(state->gameIsPaused);
  EXPECT_TRUE(state->countingDown) << "back in through a new countdown";
  EXPECT_TRUE(state->TrackHasBegun()) << "the same run goes on: the track was not rewound";
  EXPECT_EQ(state->gameState, EnumGameState::StoryMode);

  // The tutorial from the chat: its run, with its panels holding the countdown back.
  PauseIntoThePhone();
  PlayFromChat(chat.tutorialKey);
  EXPECT_EQ(state->gameState, EnumGameState::Tutorial);
  EXPECT_EQ(content->tracksContainer.currentTrack, StageRecord(0).track);
  EXPECT_TRUE(scene->FindObjectOfType<TutorialManager>()->tutorialIsOn);
}

TEST_F(ChatScreenTest, TheHomeButtonsUpAndDownNeighboursFollowTheShownButton) {
  BuildInThePhone();
  ui::Button* home = chat.chatHome;
  ASSERT_EQ(home->navigation.mode, ui::Navigation::Mode::Explicit);
  ui::Selectable* left = home->navigation.selectOnLeft;
  chat.storyKey->Press();
  EXPECT_EQ(home->navigation.selectOnUp, chat.play);
  EXPECT_EQ(home->navigation.selectOnDown, chat.play);
  PlayFromChat(chat.storyKey);
  PauseIntoThePhone();
  ASSERT_TRUE(ShowsContinue());
  EXPECT_EQ(home->navigation.selectOnUp, chat.resume);
  EXPECT_EQ(home->navigation.selectOnDown, chat.resume);
  EXPECT_EQ(home->navigation.selectOnLeft, left) << "the sideways neighbours stay";
  EXPECT_EQ(home->navigation.mode, ui::Navigation::Mode::Explicit);
  EXPECT_EQ(home->Neighbour(ui::MoveDirection::Up), chat.resume) << "the focus really moves there";
}

TEST_F(ChatScreenTest, ATapOnAConversationOpensTheChatAndBackReturnsToTheList) {
  BuildInThePhone();
  phone->switchTabs->SwitchToTab(EnumMobileTabs::MessagesScreen);
  Frames(12);  // the black cover fades off
  Vector2 at;
  ASSERT_TRUE(ScreenMiddle(chat.tutorialKey->gameObject(), at));
  Tap(at);
  EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::ChatScreen);
  EXPECT_EQ(content->stageContainer.currentStage, &StageRecord(0));
  EXPECT_EQ(state->gameStatePreChosen, EnumGameState::Tutorial);
  EXPECT_EQ(phone->switchTrack->selectedTrack, StageRecord(0).track);
  Frame(KeyCode::Escape);
  EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::MessagesScreen);
}

TEST_F(ChatScreenTest, ThePhraseFollowsTheLanguageAndItsFont) {
  BuildInThePhone();
  chat.storyKey->Press();
  auto* language = scene->FindObjectOfType<LanguageSettings>();
  auto* fonts = scene->FindObjectOfType<FontSettings>();
  const TextSO& phrase = *StageRecord(1).phrase;
  for (EnumLanguages l : {EnumLanguages::Russian, EnumLanguages::Japanese, EnumLanguages::German}) {
    language->ChangeLanguage(l);
    EXPECT_EQ(chat.phrase->text(), phrase.GetText(l)) << static_cast<int>(l);
    EXPECT_NE(phrase.GetText(l), phrase.GetText(EnumLanguages::English)) << "the content has the translation";
    EXPECT_EQ(chat.phrase->font(), fonts->FontFor(l, EnumFonts::Pixel));
    EXPECT_EQ(chat.phrase->font(), l == EnumLanguages::Japanese ? fonts->japaneseFont : fonts->pixelFont);
  }
  // A stage change later is shown in the language in force, not the saved one.
  chat.tutorialKey->Press();
  EXPECT_EQ(chat.phrase->text(), StageRecord(0).phrase->GetText(EnumLanguages::German));
}

// On the console the chat is worked with the direction buttons: the focus starts on the shown one of
// Play and Continue and goes between it and home both ways.
TEST_F(ChatScreenTest, OnTheConsoleTheFocusGoesBetweenTheShownButtonAndHome) {
  const SaveData fresh;
  SaveData::current(&fresh);
  Build(true, EnumPlatform::Switch);
  chat = scenes::LastChatTabs();
  Frames(2);
  auto press = [&](GamepadButton button) {
    Input::BeginFrame();
    Input::FeedButton(button, true);
    NintendoInput::Poll();
    RunEngineFrame(1.0f / 60.0f);
    Input::BeginFrame();
    Input::FeedButton(button, false);
    NintendoInput::Poll();
    RunEngineFrame(1.0f / 60.0f);
  };
  ui::EventSystem* events = ui::EventSystem::current();
  chat.storyKey->Press();
  Frames(2);
  EXPECT_EQ(events->currentSelectedGameObject(), chat.play->gameObject());
  press(GamepadButton::DpadDown);
  EXPECT_EQ(events->currentSelectedGameObject(), chat.chatHome->gameObject());
  press(GamepadButton::DpadUp);
  EXPECT_EQ(events->currentSelectedGameObject(), chat.play->gameObject());

  PlayFromChat(chat.storyKey);
  // The console's pause button opens the chat of the held story run.
  press(GamepadButton::Start);
  for (int i = 0; i < 240 && !(phone->mobileState->mobileIsActive && phone->mobile3D->endedRotate); ++i) Frame();
  Frames(2);
  ASSERT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::ChatScreen);
  ASSERT_TRUE(ShowsContinue());
  EXPECT_EQ(events->currentSelectedGameObject(), chat.resume->gameObject());
  press(GamepadButton::DpadUp);
  EXPECT_EQ(events->currentSelectedGameObject(), chat.chatBack->gameObject());
  press(GamepadButton::DpadDown);
  EXPECT_EQ(events->currentSelectedGameObject(), chat.resume->gameObject()) << "down from the way back";
  press(GamepadButton::DpadDown);
  EXPECT_EQ(events->currentSelectedGameObject(), chat.chatHome->gameObject());
  press(GamepadButton::DpadDown);
  EXPECT_EQ(events->currentSelectedGameObject(), chat.resume->gameObject()) << "down from home: the shown button";
}

// A tutorial run paused during its panels: the chat takes the taps, not the panel in front of it,
// and the panel is back, still waiting for its direction, once the run goes on.
TEST_F(ChatScreenTest, APausedTutorialsPanelsLeaveTheChatItsTaps) {
  BuildInThePhone();
  PlayFromChat(chat.tutorialKey);
  auto* tutorial = scene->FindObjectOfType<TutorialManager>();
  ASSERT_EQ(tutorial->panelNum, 0);
  PauseIntoThePhone();
  Frames(15);  // the black cover fades off
  ASSERT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::ChatScreen);
  Vector2 at;
  // The way back sits in the left third, over which the first panel's tap button lies.
  ASSERT_TRUE(ScreenMiddle(chat.chatBack->gameObject(), at));
  ASSERT_LT(at.x, Screen::width / 3.0f);
  Tap(at);
  EXPECT_EQ(phone->switchTabs->ActiveTab(), EnumMobileTabs::MessagesScreen) << "the tap reached the phone";
  EXPECT_EQ(tutorial->panelNum, 0) << "and not the panel";
  chat.tutorialKey->Press();
  ASSERT_TRUE(ShowsContinue());
  chat.resume->Press();
  Frames(2);
  EXPECT_EQ(tutorial->panelNum, 0);
  Tap({Screen::width / 6.0f, Screen::height / 2.0f});
  EXPECT_EQ(tutorial->panelNum, 1) << "the panel takes its tap again once the phone is away";
}

}  // namespace
}  // namespace tt::game::testing
