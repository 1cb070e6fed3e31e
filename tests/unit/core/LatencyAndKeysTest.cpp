// The player's latency offsets and key bindings where the run reads them: the beat clock's judging
// and drawing times, and the hit keys.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayfieldFixture.h"
#include "game/input/KeyBindings.h"

namespace tt::game::testing {
namespace {

// Each test starts with the whole playfield built, active and running on a clock it sets by hand,
// so a press or a frame can be placed at an exact track time. At 120 bpm a beat lasts 0.5 s.
class LatencyAndKeysTest : public PlayfieldFixture {
 protected:
  void SetUp() override {
    PlayfieldFixture::SetUp();
    // The active bindings are shared by the whole process, so they are set to the defaults before
    // any component can read them.
    KeyBindings::Active() = KeyBindings::Defaults();
    Build();
    // Needs Build() first: the hit components attach to its balls and are wired to its conductor,
    // state and positions.
    BuildHits();
    Activate();
    UseManualClock();
    Run();
  }
  void TearDown() override {
    // Both values outlive the scene. Left as a test set them, they would change which keys count
    // in the tests that follow.
    KeyBindings::Active() = KeyBindings::Defaults();
    KeyBindings::keysTaken = false;
    PlayfieldFixture::TearDown();
  }
};

struct JudgeCase {
  const char* name;
  float audioOffset;  // s
  float pressLate;    // s after the beat the ball lands on
  EnumHitGrade grade;
};

class AudioOffsetTest : public LatencyAndKeysTest, public ::testing::WithParamInterface<JudgeCase> {};

// The expectation is worked out apart from the conductor: shift the press back by the offset,
// convert to beats, and take the distance to the nearest whole beat. One minus that distance is
// the accuracy that gets graded.
TEST_P(AudioOffsetTest, ThePressIsJudgedAsIfItCameTheOffsetEarlier) {
  const JudgeCase& c = GetParam();
  conductor->audioOffset = c.audioOffset;
  BringFirstBallDown();
  // 1/64 s frames: the press lands on the frame nearest to the moment asked for.
  const float at = std::round((1.0f + c.pressLate) / kDt) * kDt;
  Press(KeyFor(ball.move->toHitbox.hitSide), at);
  ASSERT_TRUE(ball.move->movingUp) << "returned";
  const float judged = (at - c.audioOffset) / 0.5f;  // beats
  EXPECT_NEAR(conductor->GetPercentBetweenBeats(), std::fabs(judged - std::round(judged)), 1e-5f);
  EXPECT_EQ(accuracy->GradeOf(1.0f - conductor->GetPercentBetweenBeats()), c.grade);
}

// 0.03125 s is two frames, or 0.0625 of a beat. Late by that much with no offset, the press is
// judged at beat 2.0625 and scores 0.9375. An equal offset moves it back to beat 2 exactly, while
// the same offset on a punctual press puts it at 1.9375, just as far off.
INSTANTIATE_TEST_SUITE_P(Offsets, AudioOffsetTest,
                         ::testing::Values(JudgeCase{"NoOffsetLatePress", 0.0f, 0.03125f, EnumHitGrade::Great},
                                           JudgeCase{"OffsetMatchesTheLag", 0.03125f, 0.03125f, EnumHitGrade::Perfect},
                                           JudgeCase{"OffsetWithAnOnTimePress", 0.03125f, 0.0f, EnumHitGrade::Great},
                                           JudgeCase{"NegativeOffsetEarlyPress", -0.03125f, -0.03125f, EnumHitGrade::Perfect}),
                         [](const auto& i) { return std::string(i.param.name); });

// The offset may shift only the judging. Were it applied to the beat events too, the second beat
// would not arrive at 0.5 s.
TEST_F(LatencyAndKeysTest, TheAudioOffsetLeavesTheBeatsWhereTheyAre) {
  int beats = 0;
  conductor->OnBeat.Add(this, [&beats] { ++beats; });
  conductor->audioOffset = 0.2f;
  StepFrameAt(0.0f);
  EXPECT_EQ(beats, 1);
  StepFrameAt(0.49f);
  EXPECT_EQ(beats, 1);
  StepFrameAt(0.5f);
  EXPECT_EQ(beats, 2) << "the boy still returns on the music's beat";
  // The handler captures a local by reference, and the conductor lives on until TearDown, so it
  // has to go before the test returns.
  conductor->OnBeat.Remove(this);
}

// Checks the offset first on the path fraction and then on the drawn ball. A quarter of a beat
// takes 0.25 off the fraction, so the frame at 0.875 s must draw what 0.75 s drew without an
// offset.
TEST_F(LatencyAndKeysTest, TheVisualOffsetDrawsTheBallWhereItWasThatMuchEarlier) {
  BringFirstBallDown();
  StepTo(0.75f);
  const Vector3 halfway = ball.position();
  const float progress = conductor->GetPercentOfPath();
  conductor->visualOffset = 0.125f;  // a quarter of a beat
  EXPECT_FLOAT_EQ(conductor->GetPercentOfPath(), progress - 0.25f);
  EXPECT_FLOAT_EQ(conductor->GetPercentOfPathSecond() + 0.25f,
                  (conductor->FixTrackPosition() - 0.5f * conductor->lastBeatSecond) / 0.5f);
  StepFrameAt(0.75f + 0.125f);
  EXPECT_NEAR(ball.position().y, halfway.y, 1e-5f) << "an eighth of a second later, drawn where it was";
  conductor->visualOffset = 0.0f;
  StepFrameAt(0.875f);
  // With the offset gone, the same moment draws the ball 0.125 s further on. At 8 units per half
  // second that is about 2 units lower, well beyond the 0.5 asked for.
  EXPECT_LT(ball.position().y, halfway.y - 0.5f);
}

// Compares with exact equality, because taking away a zero of either sign must not change a single
// bit. StepTo stops on the last whole frame, 0.921875 s, which is 0.15625 of a beat before beat 2.
TEST_F(LatencyAndKeysTest, ZeroOffsetsGiveTheSameNumbersAsNoOffsets) {
  BringFirstBallDown();
  StepTo(0.93f);
  const float judge = conductor->GetPercentBetweenBeats();
  const float path = conductor->GetPercentOfPath();
  conductor->audioOffset = -0.0f;
  conductor->visualOffset = -0.0f;
  EXPECT_EQ(conductor->GetPercentBetweenBeats(), judge);
  EXPECT_EQ(conductor->GetPercentOfPath(), path);
  EXPECT_EQ(path, (conductor->FixTrackPosition() - 0.5f * conductor->lastBeat) / 0.5f);
}

// One rebinding and one press. The key pressed may differ from the key bound, which shows what
// became of the old key.
struct BindingCase {
  const char* name;
  KeyAction action;
  KeyCode bound;       // bound to the action
  EnumHitboxSide zone;  // the ball's target
  KeyCode pressed;
  bool returned;
};

class BoundKeysTest : public LatencyAndKeysTest, public ::testing::WithParamInterface<BindingCase> {};

TEST_P(BoundKeysTest, TheHitKeysAreTheBoundOnes) {
  const BindingCase& c = GetParam();
  ASSERT_TRUE(KeyBindings::Active().Bind(c.action, c.bound));
  BringFirstBallDown();
  // Overrides the target the ball was given, so the case alone decides which zone the key must
  // match. It has to follow the serve and the boy's return.
  ball.move->toHitbox.hitSide = c.zone;
  Press(c.pressed, 1.0f);
  EXPECT_EQ(ball.move->movingUp, c.returned);
  EXPECT_EQ(hitInput->Timer() > 0.0f, c.returned) << "a key bound to no zone is no press at all";
}

constexpr EnumHitboxSide L = EnumHitboxSide::Left, C = EnumHitboxSide::Center, R = EnumHitboxSide::Right;

// Binding a key that another zone already holds swaps the two: once HitLeft takes RightArrow,
// LeftArrow hits the right zone. The second centre key is a slot of its own, so UpArrow goes on
// working beside S.
INSTANTIATE_TEST_SUITE_P(
    Bindings, BoundKeysTest,
    ::testing::Values(BindingCase{"NewKeyHits", KeyAction::HitLeft, KeyCode::A, L, KeyCode::A, true},
                      BindingCase{"OldKeyNoLonger", KeyAction::HitLeft, KeyCode::A, L, KeyCode::LeftArrow, false},
                      BindingCase{"SwappedKeyHitsTheOtherZone", KeyAction::HitLeft, KeyCode::RightArrow, R,
                                  KeyCode::LeftArrow, true},
                      BindingCase{"SecondCentreKey", KeyAction::HitCenterSecond, KeyCode::S, C, KeyCode::S, true},
                      BindingCase{"FirstCentreKeyKept", KeyAction::HitCenterSecond, KeyCode::S, C, KeyCode::UpArrow,
                                  true},
                      BindingCase{"RestartKeyTakenForAZone", KeyAction::HitRight, KeyCode::R, R, KeyCode::R, true}),
    [](const auto& i) { return std::string(i.param.name); });

// The key and the moment would otherwise return the ball. The timer still at zero shows that the
// press was dropped before it counted as an attempt, not that it missed.
TEST_F(LatencyAndKeysTest, NoHitWhileAScreenTakesTheKeys) {
  BringFirstBallDown();
  KeyBindings::keysTaken = true;
  Press(KeyFor(ball.move->toHitbox.hitSide), 1.0f);
  EXPECT_FALSE(ball.move->movingUp);
  EXPECT_FLOAT_EQ(hitInput->Timer(), 0.0f);
}

}  // namespace
}  // namespace tt::game::testing

namespace tt::game::testing {
namespace {

// The serve counts as the girl's first hit and the return on beat 2 as her second. Taking 0.05 s
// off an automatic return would put it 0.1 of a beat away from the beat.
TEST_F(LatencyAndKeysTest, DemonstrationPlayIsJudgedOnTheBeatWhateverTheAudioOffset) {
  conductor->audioOffset = 0.05f;
  ball.hit->autoHit = true;
  createBall->SpawnBall();
  ball.hit->OnHitFirst();
  StepFrameAt(0.0f);
  StepTo(1.0f);  // the boy on beat 1, the girl automatically on beat 2
  ASSERT_EQ(ball.hit->GetGirlsHits(), 2);
  EXPECT_FLOAT_EQ(accuracy->overallAccuracy, 1.0f) << "made on the beat: no player's lag to allow for";
}

}  // namespace
}  // namespace tt::game::testing

namespace tt::game::testing {
namespace {

TEST_F(LatencyAndKeysTest, APressJudgedEarlierMeetsTheBallWhereItWasAtThatMoment) {
  // 0.2 s of sound lag at 120 bpm: when the player hears the beat, the ball is drawn 0.4 of a
  // flight past her row, far below the hit band; judged as 0.2 s earlier, it is on her row.
  conductor->audioOffset = 0.2f;
  BringFirstBallDown();
  // Stops at 1.171875 s, the last whole frame before the press, where the judged time is 0.971875
  // s. The key is fed by hand instead of through Press() so that the ball can be examined in
  // between.
  StepTo(1.2f - kDt);
  EXPECT_LT(ball.y(), positions->hitAreaBottom.y) << "drawn where the music has it";
  EXPECT_TRUE(ball.move->BallIsInPhysicalHitbox()) << "judged where it was 0.2 s ago: " << ball.move->JudgedHeight();
  Input::FeedKey(KeyFor(ball.move->toHitbox.hitSide), true);
  StepFrameAt(1.2f);
  ASSERT_TRUE(ball.move->movingUp) << "returned";
  // 1.2 s less the 0.2 s offset is 1.0 s, exactly beat 2.
  EXPECT_EQ(accuracy->GradeOf(1.0f - conductor->GetPercentBetweenBeats()), EnumHitGrade::Perfect);
}

// No frame runs inside the loop, so the drawn height stays put while the offsets change. The
// judged height must therefore depend on the difference between the two offsets, and a difference
// of zero must give the drawn height exactly.
TEST_F(LatencyAndKeysTest, WithEqualOffsetsTheBallIsJudgedWhereItIsDrawn) {
  BringFirstBallDown();
  StepTo(0.8f);
  for (float offset : {0.0f, 0.1f, -0.05f}) {
    conductor->audioOffset = conductor->visualOffset = offset;
    EXPECT_EQ(ball.move->JudgedHeight(), ball.y());
  }
}

}  // namespace
}  // namespace tt::game::testing

namespace tt::game::testing {
namespace {

TEST_F(LatencyAndKeysTest, WithAVisualOffsetTheBoyReturnsTheBallWhenItIsSeenToReachHim) {
  conductor->visualOffset = 0.125f;
  // Serves by hand because BringFirstBallDown() asserts that the boy has returned the ball by 0.5
  // s, which is too early with this offset.
  createBall->SpawnBall();
  ball.hit->OnHitFirst();
  StepFrameAt(0.0f);
  StepTo(0.3f);
  float last = ball.y();
  float largestStep = 0.0f;
  bool returnedAt = false;
  // Goes frame by frame to catch the one in which the ball turns, and to measure the largest move
  // between two frames. A turn at 0.5 s would catch the ball a quarter of a flight, 2 units, short
  // of the boy as drawn.
  while (now + kDt <= 0.9f + 1e-6f) {
    const bool wasUp = ball.move->movingUp;
    StepFrameAt(now + kDt);
    if (wasUp && !ball.move->movingUp) {
      returnedAt = true;
      EXPECT_NEAR(now, 0.625f, kDt) << "beat 1 as drawn: the music's 0.5 s and the offset";
    }
    largestStep = std::max(largestStep, std::fabs(ball.y() - last));
    last = ball.y();
  }
  ASSERT_TRUE(returnedAt);
  // A flight of 8 units a half second moves 0.25 a frame; the turn at the boy is no jump.
  EXPECT_LT(largestStep, 0.3f);
}

TEST_F(LatencyAndKeysTest, DemonstrationPlayIsJudgedOnTheBeatItIsSeenOn) {
  conductor->visualOffset = 0.05f;
  conductor->audioOffset = 0.05f;
  ball.hit->autoHit = true;
  createBall->SpawnBall();
  ball.hit->OnHitFirst();
  StepFrameAt(0.0f);
  // As drawn, beat 2 falls at 1.05 s, so the run has to go past 1.0 s for the girl's second hit to
  // happen.
  StepTo(1.2f);
  ASSERT_EQ(ball.hit->GetGirlsHits(), 2);
  EXPECT_FLOAT_EQ(accuracy->overallAccuracy, 1.0f);
}

}  // namespace
}  // namespace tt::game::testing
