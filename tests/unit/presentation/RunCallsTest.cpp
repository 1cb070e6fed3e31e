// The run's calls into the presentation, checked where the run makes them: dropping one of them from
// the hit detection, the hit resolution, the retry or the restart fails one of these.
#include <gtest/gtest.h>

#include "PresentationFixture.h"

namespace tt::game::testing {
namespace {

// Each test lets the run reach an event by itself and looks at what that one frame changed, so no
// presentation method is called directly for the effect under test.
class RunCallsTest : public PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    BuildAll();
  }
  void StartRun() { tracks.SetCurrentTrack(&track); }

  // What a frame showed of the hit effects.
  struct Seen {
    // True when the camera's size shrank in the frame. Easing back only enlarges the view, so a
    // smaller size can come only from a new zoom punch.
    bool zoom = false;
    const AudioClip* sound = nullptr;
    size_t rumbles = 0;
  };
  // Camera size and rumble count are sampled before the step and compared after it, which isolates
  // this frame even while an earlier zoom is still easing out.
  Seen Frame(float dt = kDt) {
    const float before = camera->orthographicSize;
    const size_t rumbled = rumbles.size();
    Seen s;
    s.sound = StepSound(dt);
    s.zoom = camera->orthographicSize < before;
    s.rumbles = rumbles.size() - rumbled;
    return s;
  }
  // Manual clock, as the hit tests drive it: the frame at track time t.
  Seen FrameAt(float t) {
    // Needs UseManualClock beforehand, so that the position written here is the one the frame
    // works with.
    audioManager->trackPosition = t;
    return Frame();
  }
};

TEST_F(RunCallsTest, TheServeAndTheBoysReturnSwingTheCharactersAndPlayTheFullHitEffects) {
  StartRun();
  Seen serve;
  int frames = 0;
  while (state->countingDown && frames++ < 200) serve = Frame();
  // The loop leaves serve holding the last frame it ran, the one that ended the countdown and hit
  // the ball.
  EXPECT_GT(girl->timer, 0.4f) << "the serve swings the girl";
  EXPECT_EQ(girlObject->transform().position(), positions->girlStandCenter) << "a centre swing";
  EXPECT_TRUE(serve.zoom);
  EXPECT_EQ(serve.sound, pong.get());
  EXPECT_EQ(serve.rumbles, 1u);

  // The boy returns the first ball on the next beat, half a second on.
  Seen ret;
  // Stops on the frame in which the boy's timer turns positive, so ret describes exactly his hit.
  // A beat of half a second is 32 frames; 40 leave some room without reaching the next beat.
  for (int i = 0; i < 40 && boy->timer <= 0.0f; ++i) ret = Frame();
  ASSERT_GT(boy->timer, 0.0f) << "the boy swung";
  EXPECT_TRUE(ret.zoom);
  EXPECT_EQ(ret.sound, pong.get());
  EXPECT_EQ(ret.rumbles, 1u);
}

TEST_F(RunCallsTest, EveryAcceptedPressSwingsTheGirlHitOrMissButAPressInTheLockOutDoesNot) {
  Run();
  Step();
  // Makes the press a certain miss, so the swing seen below cannot come from a hit.
  ASSERT_FALSE(ball.move->BallIsInPhysicalHitbox());
  Input::FeedKey(KeyCode::RightArrow, true);
  Seen press = Frame();
  // Released at once, so that a later press counts as a new one.
  Input::FeedKey(KeyCode::RightArrow, false);
  EXPECT_EQ(girlObject->transform().position(), positions->girlHitRight) << "a miss swings her too";
  EXPECT_FLOAT_EQ(girl->timer, girl->timerMax);
  EXPECT_FALSE(press.zoom) << "a miss is no hit: no effects";
  EXPECT_EQ(press.sound, nullptr);

  Steps(2);
  const float left = girl->timer;
  Input::FeedKey(KeyCode::LeftArrow, true);
  Step();
  Input::FeedKey(KeyCode::LeftArrow, false);
  EXPECT_EQ(girlObject->transform().position(), positions->girlHitRight) << "locked out";
  // The refused press neither moved her nor refilled the timer: it only ran down by the one frame.
  EXPECT_FLOAT_EQ(girl->timer, left - kDt);
}

TEST_F(RunCallsTest, TheSecondBallsReturnsSwingTheCharactersWithoutAnyHitEffect) {
  Run();
  Step();
  UseManualClock();
  ballSecond.hit->autoHit = true;  // the girl's returns of it come on the beat by themselves
  createBall->SpawnBallSecond();
  ballSecond.hit->OnHitFirst();
  EXPECT_FLOAT_EQ(boy->timer, boy->timerMax) << "the boy serves the second ball with a centre swing";
  int zooms = 0, sounds = 0, girlSwings = 0, boySwings = 0;
  size_t shakes = 0;
  // Read after the boy's serve, so that swing is not counted below and boySwings can be compared
  // with GetBoyHits.
  float lastGirl = girl->timer, lastBoy = boy->timer;
  // 110 frames of 1/64 s are about 1.72 s, or 3.4 beats of half a second: time for returns from
  // both sides.
  for (int i = 1; i <= 110; ++i) {  // three beats and a bit
    const Seen s = FrameAt(static_cast<float>(i) * kDt);
    zooms += s.zoom ? 1 : 0;
    sounds += s.sound ? 1 : 0;
    shakes += s.rumbles;
    // A swing timer falls on ordinary frames and rises only when a swing sets it, so a rise marks
    // one swing.
    girlSwings += girl->timer > lastGirl ? 1 : 0;
    boySwings += boy->timer > lastBoy ? 1 : 0;
    lastGirl = girl->timer, lastBoy = boy->timer;
  }
  EXPECT_GE(girlSwings, 1);
  EXPECT_GE(boySwings, 1);
  EXPECT_EQ(ballSecond.hit->GetBoyHits(), boySwings);
  EXPECT_EQ(zooms, 0);
  EXPECT_EQ(sounds, 0);
  EXPECT_EQ(shakes, 0u);
}

// The parameter picks the ball: false for the first, true for the second.
class RetryCallsTest : public RunCallsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RetryCallsTest, ARetryOfEitherBallJumpsTheGirlToItAndSoundsRelievedWithoutVibration) {
  BallParts& b = GetParam() ? ballSecond : ball;
  Run();
  Step();
  conductor->maxBeats = 100;
  b.controller->CreateBall();
  b.move->movingUp = false;
  // Slightly below the retry line and moving down, the ball counts as missed on the very next
  // frame, which triggers the retry.
  const Vector3 at{0.8f, positions->retryPosition.y - 0.2f, 0};
  b.Place(at);
  const Seen s = Frame();
  EXPECT_EQ(retry->triesLeft, 2);
  EXPECT_EQ(s.sound, phew.get());
  EXPECT_TRUE(s.zoom);
  EXPECT_EQ(s.rumbles, 0u);
  // She is put where the ball lies at its usual distance from her, not at one of the fixed hit
  // positions.
  EXPECT_EQ(girlObject->transform().position(), at - girl->baseBallGirlDistance);
  // The margin of two frames allows for the timer already having run down in the frame that set
  // it.
  EXPECT_GT(girl->timer, girl->timerMax - 2 * kDt) << "swung in this frame";
}

INSTANTIATE_TEST_SUITE_P(Balls, RetryCallsTest, ::testing::Values(false, true),
                         [](const auto& c) { return c.param ? "Second" : "First"; });

TEST_F(RunCallsTest, ARestartBringsBothCharactersBackAndRefillsTheBar) {
  Run();
  Step();
  girl->MoveTo(EnumHitboxSide::Left);
  boy->MoveTo(EnumHitboxSide::Right);
  // Stands for a bar already partly emptied; unless the restart clears it, the new run would begin
  // with a shortened bar.
  stage.trackPosition->prevTrackPosition = 3.0f;
  StartRun();
  // Checked with no step in between: the restart resets the characters and the bar during the call
  // itself.
  EXPECT_EQ(girlObject->transform().position(), positions->girlStandCenter);
  EXPECT_EQ(boyObject->transform().position(), positions->boyStandCenter);
  // A move to the side can leave a character mirrored, with an x scale of -1, so the scale has to
  // be reset along with the position.
  EXPECT_EQ(girlObject->transform().localScale, Vector3::one());
  EXPECT_EQ(boyObject->transform().localScale, Vector3::one());
  EXPECT_EQ(girl->timer, -10.0f);
  EXPECT_EQ(boy->timer, -10.0f);
  EXPECT_EQ(stage.trackPosition->prevTrackPosition, 0.0f);
}

}  // namespace
}  // namespace tt::game::testing
