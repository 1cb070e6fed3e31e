// A player's own song played in the real main scene: the countdown leads into the song's first
// beat, the clock's beats are the song's, and presses on the song's beats win.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "SceneHarness.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/AudioManager.h"
#include "game/core/BallMove.h"
#include "game/core/Conductor.h"
#include "game/core/GameStateManager.h"
#include "game/core/BallHit.h"
#include "game/flow/PauseGame.h"
#include "game/flow/RestartGame.h"
#include "scenes/MainScene.h"
#include "tests/unit/import/SyntheticSong.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

constexpr double kLead = 0.73;

class OwnSongPlayTest : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override {
    game::testing::SongRecipe recipe;
    recipe.bpm = GetParam();
    recipe.leadSilence = kLead;
    recipe.seconds = 30.0;
    song_ = fs::temp_directory_path() / ("tt_own_song_" + std::to_string(::getpid()) + ".flac");
    ASSERT_TRUE(game::testing::WriteSong(song_.string(), game::testing::RenderSong(recipe), recipe.rate,
                                         SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
  }
  void Play(bool autoplay) {
    ASSERT_TRUE(main_.Start({.autoplay = autoplay, .scratchData = "own-song", .songFile = song_.string()}))
        << main_.error();
  }
  void TearDown() override {
    main_.Stop();
    fs::remove(song_);
  }
  fs::path song_;
  testing_scene::MainSceneHarness main_;
};

TEST_P(OwnSongPlayTest, TheCountdownLeadsIntoTheFirstBeatAndTheClockKeepsTheSongsBeats) {
  Play(true);  // no ball lost, so no restart between the beats
  Scene* scene = main_.scene();
  auto* state = scene->FindObjectOfType<game::GameStateManager>();
  auto* conductor = scene->FindObjectOfType<game::Conductor>();
  auto* audio = scene->FindObjectOfType<game::AudioManager>();
  const double beat = 60.0 / GetParam();
  std::vector<float> announced;
  conductor->OnBeat.Add(this, [&] { announced.push_back(audio->trackPosition); });
  float atCountdownEnd = -1.0f;
  const float dt = 1.0f / 60.0f;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    const bool counting = state->countingDown;
    RunEngineFrame(dt);
    if (counting && !state->countingDown) atCountdownEnd = audio->trackPosition;
  }
  conductor->OnBeat.Remove(this);
  // The music has played up to its first beat when the count ends (within a frame and a device
  // block of 1024 frames at 48 kHz).
  EXPECT_NEAR(atCountdownEnd, kLead, dt + 0.022) << "the countdown does not lead into the first beat";
  ASSERT_GE(announced.size(), 8u);
  for (size_t k = 0; k < announced.size(); ++k)
    EXPECT_NEAR(announced[k], kLead + k * beat, dt + 0.022) << "beat " << k;
}

TEST_P(OwnSongPlayTest, APauseDuringTheLeadInHoldsTheMusicAndTheNextCountdownLeadsInAgain) {
  Play(true);
  Scene* scene = main_.scene();
  auto* state = scene->FindObjectOfType<game::GameStateManager>();
  auto* audio = scene->FindObjectOfType<game::AudioManager>();
  auto* pause = scene->FindObjectOfType<game::PauseGame>();
  const float dt = 1.0f / 60.0f;
  int frame = 0;
  while (frame++ < 600 && !(state->countingDown && audio->TrackState() == game::EnumTrackState::Playing &&
                            audio->trackPosition > 0.1f))
    RunEngineFrame(dt);
  ASSERT_TRUE(state->countingDown) << "the music starts before the count ends";
  pause->TogglePause();
  RunEngineFrame(dt);
  const float held = audio->trackPosition;
  for (int i = 0; i < 60; ++i) RunEngineFrame(dt);
  EXPECT_EQ(audio->TrackState(), game::EnumTrackState::Paused);
  EXPECT_FLOAT_EQ(audio->trackPosition, held) << "the paused lead-in does not play on";
  pause->TogglePause();
  float atCountdownEnd = -1.0f;
  for (int i = 0; i < 600 && atCountdownEnd < 0; ++i) {
    const bool counting = state->countingDown;
    RunEngineFrame(dt);
    if (counting && !state->countingDown) atCountdownEnd = audio->trackPosition;
  }
  EXPECT_NEAR(atCountdownEnd, kLead, dt + 0.022);
  for (int i = 0; i < 120; ++i) RunEngineFrame(dt);
  EXPECT_GT(scene->Find("Ball")->GetComponent<game::BallHit>()->GetGirlsHits(), 0) << "the ball was served";
}

// A grid off by the song's 0.73 s would put these presses far outside the judging window.
TEST_P(OwnSongPlayTest, PressingOnTheSongsOwnBeatsWins) {
  Play(false);
  Scene* scene = main_.scene();
  auto* state = scene->FindObjectOfType<game::GameStateManager>();
  auto* audio = scene->FindObjectOfType<game::AudioManager>();
  auto* restart = scene->FindObjectOfType<game::RestartGame>();
  auto* accuracy = scene->FindObjectOfType<game::AccuracyGradePointsManager>();
  auto* ball = scene->Find("Ball")->GetComponent<game::BallMove>();
  const double beat = 60.0 / GetParam();
  const float dt = 1.0f / 60.0f;
  bool pressedThisFlight = false;
  for (int frame = 0; frame < 60 * 60 && !scenes::RunIsWon(); ++frame) {
    Input::BeginFrame();
    for (KeyCode k : {KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow}) Input::FeedKey(k, false);
    // The song's beats as it was made, not as the game found them.
    const double beats = (audio->trackPosition - kLead) / beat;
    const double frac = beats - std::floor(beats);
    const bool descending = !ball->movingUp && !ball->lastHit;
    if (!descending) pressedThisFlight = false;
    if (descending && !pressedThisFlight && ball->BallIsInPhysicalHitbox() && frac < 0.06 &&
        !state->GetPauseOrCounting()) {
      const game::EnumHitboxSide zone = ball->toHitbox.hitSide;
      Input::FeedKey(zone == game::EnumHitboxSide::Left     ? KeyCode::LeftArrow
                     : zone == game::EnumHitboxSide::Center ? KeyCode::UpArrow
                                                            : KeyCode::RightArrow,
                     true);
      pressedThisFlight = true;
    }
    RunEngineFrame(dt);
  }
  EXPECT_TRUE(scenes::RunIsWon());
  EXPECT_EQ(restart->restartCount, 0);
  // The device reports its position in blocks of 21 ms, a seventh of a beat at 141.2 BPM: not every
  // press can be judged Perfect.
  EXPECT_GE(accuracy->overallAccuracy, 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Tempos, OwnSongPlayTest, ::testing::Values(87.4, 141.2));

}  // namespace
}  // namespace tt
