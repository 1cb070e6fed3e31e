// Plays the real main scene in-process as a player would: watches the ball and presses the zone of
// its target on the beat, with the keyboard or with a finger on the screen's thirds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "game/content/ContentLoader.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/AudioManager.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/core/Conductor.h"
#include "game/core/GameStateManager.h"
#include "game/core/RestartGame.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"
#include "scenes/MainScene.h"

namespace tt {
namespace {

using game::EnumHitboxSide;

enum class Way { Keys, Touch, Controller, WrongKeys };

class MainSceneFixture : public ::testing::Test {
 protected:
  void Build(bool console) {
    Log::SetEnabled(false);
    Application::assetsPath = TT_BINARY_DIR "/assets";
    Application::persistentDataPath = TT_BINARY_DIR "/integration-data";
    auto loaded = game::LoadContent(Application::assetsPath);
    ASSERT_TRUE(loaded) << (loaded.error ? loaded.error->message() : "");
    content_ = std::move(loaded.content);
    scenes::MainSceneOptions o;
    o.content = content_.get();
    std::string error;
    o.track = content_->ResolveTrack("test_steady_ball", &error);
    ASSERT_NE(o.track, nullptr) << error;
    game::PlatformSettings::requestedPlatform =
        console ? game::EnumPlatform::Switch : game::EnumPlatform::Mobile;
    Random::InitState(5);
    Time::Reset();
    Input::Reset();
    AudioSystem::Init({AudioBackendKind::Simulated, 48000, 1024});
    scenes::RegisterScenes(o);
    scene_ = SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene);
    ASSERT_NE(scene_, nullptr);
  }
  void TearDown() override {
    SceneManager::Instance().Reset();
    game::PlatformSettings::requestedPlatform = game::EnumPlatform::Mobile;
    AudioSystem::Shutdown();
    Input::Reset();
  }

  std::unique_ptr<game::Content> content_;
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
}

// Until the phone exists, Escape both pauses and resumes; the resume counts down and serves nothing.
TEST_F(MainScenePauseTest, EscapePausesAndResumesThroughACountdown) {
  auto* state = scene_->FindObjectOfType<game::GameStateManager>();
  auto* audio = scene_->FindObjectOfType<game::AudioManager>();
  GameObject* ball = scene_->Find("Ball");
  auto frame = [](KeyCode key = KeyCode::None) {
    Input::BeginFrame();
    Input::FeedKey(KeyCode::Escape, key == KeyCode::Escape);
    game::NintendoInput::Poll();
    RunEngineFrame(1.0f / 60.0f);
  };
  for (int i = 0; i < 240; ++i) frame();
  ASSERT_FALSE(state->GetPauseOrCounting()) << "running after the countdown";
  frame(KeyCode::Escape);
  EXPECT_TRUE(state->gameIsPaused);
  const float at = audio->trackPosition;
  const Vector3 where = ball->transform().position();
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_TRUE(state->gameIsPaused);
  EXPECT_FLOAT_EQ(audio->trackPosition, at) << "the track holds still while paused";
  frame(KeyCode::Escape);
  EXPECT_FALSE(state->gameIsPaused);
  EXPECT_TRUE(state->countingDown);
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
