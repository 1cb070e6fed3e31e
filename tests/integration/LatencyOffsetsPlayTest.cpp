// A player whose sound reaches them late, with the audio offset set to match, played in-process on the
// real main scene: every press comes that late after the beat. The judging moves with the offset, so
// each press returns its ball; the retry line must wait for it rather than save the ball first.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneHarness.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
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
#include "game/platform/NintendoInput.h"
#include "game/settings/InputSettingsManager.h"
#include "game/input/KeyBindings.h"

namespace tt {
namespace {

using game::EnumHitboxSide;

constexpr float kDt = 0.005f;

class LatePlayer : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override {
    main_.Stop();
    game::InputSettingsManager::overrideValues.reset();
  }
  testing_scene::MainSceneHarness main_;
};

TEST_P(LatePlayer, PressesAsLateAsTheOffsetReturnEveryBallWithNoSave) {
  const int lagMs = GetParam();
  game::InputSettings settings;
  settings.keys = game::KeyBindings::Defaults();
  settings.audioOffsetMs = lagMs;
  game::InputSettingsManager::overrideValues = settings;
  ASSERT_TRUE(main_.Start({.track = "test_steady_ball", .platform = game::EnumPlatform::Mobile, .seed = 11}))
      << main_.error();
  Scene* scene = main_.scene();
  auto* state = scene->FindObjectOfType<game::GameStateManager>();
  auto* conductor = scene->FindObjectOfType<game::Conductor>();
  auto* audio = scene->FindObjectOfType<game::AudioManager>();
  auto* retry = scene->FindObjectOfType<game::RetryAfterMiss>();
  auto* restart = scene->FindObjectOfType<game::RestartGame>();
  auto* ball = scene->Find("Ball")->GetComponent<game::BallMove>();
  auto* hit = scene->Find("Ball")->GetComponent<game::BallHit>();
  ASSERT_FLOAT_EQ(conductor->audioOffset, static_cast<float>(lagMs) / 1000.0f);
  const float lag = static_cast<float>(lagMs) / 1000.0f;

  const int wanted = 12;
  const int start = hit->GetGirlsHits();
  bool pressed = false;
  int presses = 0;
  for (int f = 0; f < 200 * 120 && presses < wanted; ++f) {
    const bool descending = !ball->movingUp && !ball->lastHit;
    if (!descending) pressed = false;
    const float landing = conductor->Crotchet() * (conductor->lastBeat + 1.0f);
    KeyCode key = KeyCode::None;
    if (descending && !pressed && !state->GetPauseOrCounting() && audio->audioSource->time() + 1e-4f >= landing + lag) {
      const EnumHitboxSide zone = ball->toHitbox.hitSide;
      key = zone == EnumHitboxSide::Left     ? KeyCode::LeftArrow
            : zone == EnumHitboxSide::Center ? KeyCode::UpArrow
                                             : KeyCode::RightArrow;
      pressed = true;
      ++presses;
    }
    Input::BeginFrame();
    for (KeyCode k : {KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow}) Input::FeedKey(k, k == key);
    game::NintendoInput::Poll();
    RunEngineFrame(kDt);
  }
  for (int f = 0; f < 20; ++f) {
    Input::BeginFrame();
    RunEngineFrame(kDt);
  }
  // The serve counts among her returns; every other return was a press, none a save.
  EXPECT_EQ(hit->GetGirlsHits() - start, wanted + 1);
  EXPECT_EQ(retry->triesLeft, retry->triesMax);
  EXPECT_EQ(restart->restartCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Lags, LatePlayer, ::testing::Values(40, 150, 250),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "ms"; });

}  // namespace
}  // namespace tt
