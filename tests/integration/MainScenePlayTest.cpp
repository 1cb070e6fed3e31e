// Plays the real main scene in-process as a player would: watches the ball and presses the zone of
// its target on the beat, with the keyboard or with a finger on the screen's thirds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SceneHarness.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/AudioManager.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/core/Conductor.h"
#include "game/core/GameStateManager.h"
#include "game/flow/RestartGame.h"
#include "game/core/RetryAfterMiss.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"
#include "scenes/MainScene.h"
#include "scenes/MainScenePhone.h"
#include "engine/host/SdlEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "game/core/BallController.h"
#include "game/phone/shell/Mobile3DController.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/phone/shell/MobileState.h"
#include "game/phone/shell/PlayButton.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/phone/shell/StatisticsManager.h"
#include "engine/ui/Text.h"
#include "engine/audio/AudioSource.h"

namespace tt {
namespace {

using game::EnumHitboxSide;

enum class Way { Keys, Touch, Controller, WrongKeys };

class MainSceneFixture : public ::testing::Test {
 protected:
  void Build(bool console, const char* track = "test_steady_ball") {
    ASSERT_TRUE(main_.Start(
        {.track = track, .platform = console ? game::EnumPlatform::Switch : game::EnumPlatform::Mobile}))
        << main_.error();
    scene_ = main_.scene();
  }
  void TearDown() override { main_.Stop(); }

  testing_scene::MainSceneHarness main_;
  Scene* scene_ = nullptr;
};

class MainScenePlayTest : public MainSceneFixture, public ::testing::WithParamInterface<Way> {
 protected:
  void SetUp() override { Build(GetParam() == Way::Controller); }
};

class MainScenePauseTest : public MainSceneFixture {
 protected:
  void SetUp() override { Build(false); }
};

void Press(Way way, EnumHitboxSide zone) {
  if (way == Way::WrongKeys)
    zone = zone == EnumHitboxSide::Left ? EnumHitboxSide::Right : EnumHitboxSide::Left;
  if (way == Way::Touch) {
    const int third = zone == EnumHitboxSide::Left ? 0 : zone == EnumHitboxSide::Center ? 1 : 2;
    Input::FeedTouch({0, {(third + 0.5f) * Screen::width / 3.0f, Screen::height * 0.3f}, TouchPhase::Began});
    return;
  }
  if (way == Way::Controller) {
    // The console layout by position: Y left, X top, A right.
    Input::FeedButton(zone == EnumHitboxSide::Left     ? GamepadButton::FaceLeft
                      : zone == EnumHitboxSide::Center ? GamepadButton::FaceTop
                                                       : GamepadButton::FaceRight,
                      true);
    return;
  }
  Input::FeedKey(zone == EnumHitboxSide::Left     ? KeyCode::LeftArrow
                 : zone == EnumHitboxSide::Center ? KeyCode::UpArrow
                                                  : KeyCode::RightArrow,
                 true);
}

void ReleaseAll() {
  for (KeyCode k : {KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow}) Input::FeedKey(k, false);
  for (GamepadButton b : {GamepadButton::FaceLeft, GamepadButton::FaceTop, GamepadButton::FaceRight})
    Input::FeedButton(b, false);
  if (Input::touchCount() > 0) Input::FeedTouch({0, Input::GetTouch(0).position, TouchPhase::Ended});
}

TEST_P(MainScenePlayTest, PressingTheTargetZoneOnTheBeatWinsAndAWrongZoneLosesTheBall) {
  const Way way = GetParam();
  auto* state = scene_->FindObjectOfType<game::GameStateManager>();
  auto* conductor = scene_->FindObjectOfType<game::Conductor>();
  auto* audio = scene_->FindObjectOfType<game::AudioManager>();
  auto* restart = scene_->FindObjectOfType<game::RestartGame>();
  auto* accuracy = scene_->FindObjectOfType<game::AccuracyGradePointsManager>();
  auto* ball = scene_->Find("Ball")->GetComponent<game::BallMove>();
  auto* ballHit = scene_->Find("Ball")->GetComponent<game::BallHit>();
  const float dt = 1.0f / 60.0f;
  bool pressedThisFlight = false;
  for (int frame = 0; frame < 60 * 90 && !scenes::RunIsWon(); ++frame) {
    Input::BeginFrame();
    ReleaseAll();
    // The moment the next frame's clock will show: press when it lands just past a whole beat.
    const float beats = audio->trackPosition / conductor->Crotchet();
    const float frac = beats - std::floor(beats);
    const bool descending = !ball->movingUp && !ball->lastHit;
    if (!descending) pressedThisFlight = false;
    if (descending && !pressedThisFlight && ball->BallIsInPhysicalHitbox() && frac < 0.06f &&
        !state->GetPauseOrCounting()) {
      Press(way, ball->toHitbox.hitSide);
      pressedThisFlight = true;
    }
    game::NintendoInput::Poll();
    RunEngineFrame(dt);
    if (way == Way::WrongKeys && restart->restartCount > 0) break;
  }
  if (way == Way::WrongKeys) {
    EXPECT_FALSE(scenes::RunIsWon());
    EXPECT_GE(restart->restartCount, 1) << "every ball is missed; after three saves the run restarts";
    return;
  }
  EXPECT_TRUE(scenes::RunIsWon());
  EXPECT_EQ(restart->restartCount, 0);
  EXPECT_GT(ballHit->GetGirlsHits(), 20);
  EXPECT_GE(accuracy->overallAccuracy, 0.9f);
  // The win opens the phone on the win screen with the run's lines; the track plays on under it.
  const scenes::PhoneParts* phone = scenes::LastPhone();
  for (int i = 0; i < 120 && !phone->mobileState->mobileIsActive; ++i) {
    Input::BeginFrame();
    ReleaseAll();
    RunEngineFrame(dt);
  }
  ASSERT_TRUE(phone->mobileState->mobileIsActive);
  EXPECT_EQ(phone->switchTabs->ActiveTab(), game::EnumMobileTabs::WinScreen);
  const game::StatisticsManager* stats = phone->statistics;
  EXPECT_EQ(stats->accuracyUI->text().rfind("Accuracy: ", 0), 0u) << stats->accuracyUI->text();
  EXPECT_NE(stats->accuracyUI->text().find(" %"), std::string::npos);
  for (const ui::Text* line : {stats->lengthUI, stats->bpmUI, stats->pointsUI, stats->gradeUI})
    EXPECT_NE(line->text().find(": "), std::string::npos) << line->text();
  EXPECT_EQ(stats->gradeUI->text().find("Grade: "), 0u);
  // One way home whatever the arrangement: the story's Home beside Next replaces the screen's own.
  GameObject* ownHome = phone->tabRoots[static_cast<int>(game::EnumMobileTabs::WinScreen)]
                            ->transform().Find("Home Screen Button")->gameObject();
  GameObject* storyHome = phone->winButtons->homeButton;
  EXPECT_TRUE(ownHome->activeInHierarchy());
  EXPECT_FALSE(storyHome->activeSelf());
  storyHome->SetActive(true);  // as a story win arranges it
  Input::BeginFrame();
  RunEngineFrame(dt);
  EXPECT_FALSE(ownHome->activeSelf());
}

// Escape pauses into the phone; the phone opens on the music player, where the continue button,
// tapped on the screen through the phone's turn and scale, resumes through a countdown that serves
// nothing. Escape in the open phone is its back key and does not resume.
TEST_F(MainScenePauseTest, EscapePausesIntoThePhoneAndItsContinueButtonResumesThroughACountdown) {
  auto* state = scene_->FindObjectOfType<game::GameStateManager>();
  auto* audio = scene_->FindObjectOfType<game::AudioManager>();
  const scenes::PhoneParts* phone = scenes::LastPhone();
  ASSERT_NE(phone, nullptr);
  GameObject* ball = scene_->Find("Ball");
  auto frame = [](KeyCode key = KeyCode::None) {
    Input::BeginFrame();
    Input::FeedKey(KeyCode::Escape, key == KeyCode::Escape);
    game::NintendoInput::Poll();
    RunEngineFrame(1.0f / 60.0f);
  };
  for (int i = 0; i < 240; ++i) frame();
  ASSERT_FALSE(state->GetPauseOrCounting()) << "running after the countdown";
  EXPECT_FLOAT_EQ(phone->mobile3D->size, 0.0f) << "the phone is away during the run";
  frame(KeyCode::Escape);
  EXPECT_TRUE(state->gameIsPaused);
  EXPECT_TRUE(state->mobileIsOn);
  const float at = audio->trackPosition;
  const Vector3 where = ball->transform().position();
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_TRUE(state->gameIsPaused);
  EXPECT_FLOAT_EQ(audio->trackPosition, at) << "the track holds still while paused";
  ASSERT_TRUE(phone->mobileState->mobileIsActive);
  ASSERT_EQ(phone->switchTabs->ActiveTab(), game::EnumMobileTabs::MusicPlayer);
  frame(KeyCode::Escape);
  EXPECT_TRUE(state->gameIsPaused) << "Escape in the phone is the back key";
  EXPECT_EQ(phone->switchTabs->ActiveTab(), game::EnumMobileTabs::MusicPlayer);

  GameObject* button = phone->tabRoots[1]->transform().Find("Continue Button")->gameObject();
  ASSERT_TRUE(button->activeInHierarchy());
  ASSERT_TRUE(testing_scene::TapMiddleOf(button));
  EXPECT_FALSE(state->gameIsPaused);
  EXPECT_TRUE(state->countingDown);
  EXPECT_FALSE(state->mobileIsOn);
  int guard = 0;
  while (state->countingDown && guard++ < 600) frame();
  EXPECT_FALSE(state->GetPauseOrCounting());
  // A fresh start would have put the ball back at the girl's centre; a resume goes on from where it
  // stood (the countdown's last frame already runs, so at most one frame's flight further).
  const float oneFrameOfFlight = 5.6f / (60.0f * 60.0f / 96.0f) * 1.5f;
  EXPECT_LT(Vector3::Distance(ball->transform().position(), where), oneFrameOfFlight)
      << "no new serve on a resume";
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_GT(audio->trackPosition, at) << "the track resumed";
  EXPECT_NE(ball->transform().position(), where) << "and the ball flies on";
}

// A missed ball is saved only once a late press could no longer have returned it, and the save
// leaves the greater part of the girl on screen (her head and body; before, two thirds of her went
// below the edge): she jumps back to the ball, so the ball must not be far past her row by then.
class RetrySaveTest : public MainSceneFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { Build(false, GetParam()); }
};

TEST_P(RetrySaveTest, ASaveComesAfterTheTimingWindowAndKeepsTheGirlOnScreen) {
  auto* retry = scene_->FindObjectOfType<game::RetryAfterMiss>();
  auto* conductor = scene_->FindObjectOfType<game::Conductor>();
  auto* camera = scene_->Find("Main Camera")->GetComponent<Camera>();
  GameObject* girl = scene_->Find("Girl");
  const float height = girl->GetComponent<SpriteRenderer>()->sprite->worldSize().y;
  ASSERT_GT(height, 0.0f);
  int saves = 0;
  int left = retry->triesLeft;
  for (int frame = 0; frame < 60 * 60 && saves < 3; ++frame) {
    Input::BeginFrame();
    RunEngineFrame(1.0f / 60.0f);
    if (retry->triesLeft >= left) {
      left = retry->triesLeft;
      continue;
    }
    left = retry->triesLeft;
    ++saves;
    SCOPED_TRACE(saves);
    EXPECT_GT(conductor->GetPercentBetweenBeats(), 0.1f) << "a late press could still have hit";
    const float y = girl->transform().position().y;
    const float screenBottom = camera->transform().position().y - camera->orthographicSize;
    const float shown = (y + height * 0.5f - std::max(y - height * 0.5f, screenBottom)) / height;
    EXPECT_GT(shown, 0.55f) << "girl at " << y << ", screen bottom at " << screenBottom;
  }
  EXPECT_EQ(saves, 3);
}

INSTANTIATE_TEST_SUITE_P(SlowAndFast, RetrySaveTest, ::testing::Values("test_steady_ball", "edge_ball_rush"));

// The desktop host reports a window that loses its focus and is then minimised as two notices; the
// first pauses into the phone, the second must not unpause it, and coming back changes nothing.
TEST_F(MainScenePauseTest, FocusLossThenMinimiseLeavesTheGamePausedInThePhone) {
  auto* state = scene_->FindObjectOfType<game::GameStateManager>();
  for (int i = 0; i < 240; ++i) {
    Input::BeginFrame();
    RunEngineFrame(1.0f / 60.0f);
  }
  ASSERT_FALSE(state->GetPauseOrCounting());
  Application::isFocused = true;
  SdlEventTranslator events;
  HostRequests requests;
  auto window = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    events.Handle(e, requests);
  };
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(state->gameIsPaused);
  EXPECT_TRUE(state->mobileIsOn);
  window(SDL_WINDOWEVENT_RESTORED);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  for (int i = 0; i < 120; ++i) {
    Input::BeginFrame();
    RunEngineFrame(1.0f / 60.0f);
  }
  EXPECT_TRUE(state->gameIsPaused) << "coming back leaves the game waiting in the phone";
  EXPECT_FALSE(state->countingDown);
  EXPECT_EQ(scenes::LastPhone()->switchTabs->ActiveTab(), game::EnumMobileTabs::MusicPlayer);
}

// With no track chosen on the command line the game waits in the phone on the home screen and
// serves nothing; the play button starts the selected track's run.
TEST(MainSceneStartTest, WithoutAChosenTrackTheGameWaitsInThePhoneUntilPlayIsPressed) {
  testing_scene::MainSceneHarness main;
  ASSERT_TRUE(main.Start({.track = nullptr, .launchOnStart = false})) << main.error();
  Scene* scene = main.scene();
  auto* state = scene->FindObjectOfType<game::GameStateManager>();
  const scenes::PhoneParts* phone = scenes::LastPhone();
  for (int i = 0; i < 240; ++i) {
    Input::BeginFrame();
    RunEngineFrame(1.0f / 60.0f);
  }
  EXPECT_TRUE(state->gameIsPaused);
  EXPECT_TRUE(state->mobileIsOn);
  EXPECT_EQ(phone->switchTabs->ActiveTab(), game::EnumMobileTabs::HomeScreen);
  EXPECT_FALSE(scene->Find("Ball")->GetComponent<game::BallController>()->isAlive) << "no ball is served";
  EXPECT_TRUE(phone->mobileAudio->audioSource->isPlaying()) << "the phone plays its music";
  phone->playButton->OnButtonClick();
  for (int i = 0; i < 240; ++i) {
    Input::BeginFrame();
    RunEngineFrame(1.0f / 60.0f);
  }
  EXPECT_FALSE(state->GetPauseOrCounting()) << "the run counted down and plays";
  EXPECT_FALSE(state->mobileIsOn);
  EXPECT_FALSE(phone->mobileAudio->audioSource->isPlaying()) << "the phone's music stopped";
  EXPECT_TRUE(scene->Find("Ball")->GetComponent<game::BallController>()->isAlive);
}

INSTANTIATE_TEST_SUITE_P(Ways, MainScenePlayTest,
                         ::testing::Values(Way::Keys, Way::Touch, Way::Controller, Way::WrongKeys),
                         [](const auto& p) {
                           switch (p.param) {
                             case Way::Keys:
                               return "Keys";
                             case Way::Touch:
                               return "Touch";
                             case Way::Controller:
                               return "Controller";
                             default:
                               return "WrongKeys";
                           }
                         });

}  // namespace
}  // namespace tt
