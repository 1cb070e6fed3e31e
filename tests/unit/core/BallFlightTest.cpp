/*
 * Checks the flight of both balls frame by frame: serving, turning, wind, the winning last hit,
 * visibility and the shadow. The fixture builds the playfield and runs it on a manual clock, so a
 * test picks a track time with StepAt and compares the ball with a point computed from its
 * fromPosition and toPosition. Progress p is the track time in beats of 0.5 s minus the beat
 * counter of that ball, which is why several tests set or advance lastBeat by hand. The
 * parameterised and shadow fixtures build on the same setup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "PlayfieldFixture.h"

namespace tt::game::testing {
namespace {

constexpr float kEps = 1e-4f;

// Passing an eps of 0 demands an exact match, which the tests use to show that a ball has not
// moved at all.
void ExpectNear(Vector3 actual, Vector3 expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

class BallFlightTest : public PlayfieldFixture {
 protected:
  // The parts must be built and activated before the clock is taken over and the game set running,
  // so every test here starts from a live playfield.
  void SetUp() override {
    PlayfieldFixture::SetUp();
    Build();
    Activate();
    UseManualClock();
    Run();
  }

  // The top row is the boy's and the bottom row the girl's. Any side other than Left or Right
  // gives the centre of the row.
  Vector3 RowTarget(bool top, EnumHitboxSide side) const {
    const PositionsManager& p = *positions;
    switch (side) {
      case EnumHitboxSide::Left:
        return top ? p.topLeft : p.bottomLeft;
      case EnumHitboxSide::Right:
        return top ? p.topRight : p.bottomRight;
      default:
        return top ? p.topCenter : p.bottomCenter;
    }
  }

  // The first ball served and turned by the boy, so it now descends towards the girl.
  void DescendingFirstBall() {
    createBall->SpawnBall();
    ball.move->ChangeDirection();
    // With the counter at 0, progress is simply the track time divided by 0.5: StepAt(0.35) puts
    // the ball at p = 0.7.
    conductor->lastBeat = 0.0f;
  }
};

TEST_F(BallFlightTest, StartAnewPutsEachBallAtItsCentreWithATargetOnTheOtherSide) {
  std::set<int> seen;
  // Sixty rounds with two balls give 120 draws, enough for all three zones to be expected at least
  // once.
  for (int i = 0; i < 60; ++i) {
    for (const BallParts* b : {&ball, &ballSecond}) {
      const bool second = b == &ballSecond;
      b->controller->CreateBall();
      // The balls mirror each other: the first starts at the bottom and flies up, the second
      // starts at the top and flies down.
      EXPECT_EQ(b->move->movingUp, !second);
      EXPECT_FALSE(b->move->lastHit);
      ExpectNear(b->move->fromPosition, second ? positions->topCenter : positions->bottomCenter);
      ExpectNear(b->position(), b->move->fromPosition);
      const HitboxInfo h = b->move->toHitbox;
      EXPECT_EQ(h.playerSide, second ? EnumHitboxSide::Bottom : EnumHitboxSide::Top);
      ASSERT_TRUE(h.hitSide == EnumHitboxSide::Left || h.hitSide == EnumHitboxSide::Center ||
                  h.hitSide == EnumHitboxSide::Right);
      ExpectNear(b->move->toPosition, RowTarget(!second, h.hitSide));
      seen.insert(static_cast<int>(h.hitSide));
    }
  }
  EXPECT_EQ(seen.size(), 3u) << "every zone can be drawn";
}

TEST_F(BallFlightTest, ANewRecordHoldsBottomInBothFields) {
  HitboxInfo h;
  EXPECT_EQ(h.playerSide, EnumHitboxSide::Bottom);
  // Both fields share one enum, so a fresh record holds a hitSide that is no real zone until a
  // target has been drawn.
  EXPECT_EQ(h.hitSide, EnumHitboxSide::Bottom);
}

TEST_F(BallFlightTest, ChangeDirectionStartsFromTheOldTargetWhereverTheBallIs) {
  createBall->SpawnBall();
  const Vector3 oldTarget = ball.move->toPosition;
  // The ball is moved well away from its target, so a new flight starting from the ball's actual
  // place would be noticed.
  ball.Place({5, 1});
  ball.move->ChangeDirection();
  ExpectNear(ball.move->fromPosition, oldTarget);
  EXPECT_FALSE(ball.move->movingUp);
  EXPECT_EQ(ball.move->toHitbox.playerSide, EnumHitboxSide::Bottom);
  ExpectNear(ball.move->toPosition, RowTarget(false, ball.move->toHitbox.hitSide));
}

TEST_F(BallFlightTest, FollowsTheClockPastItsTargetAtConstantSpeed) {
  createBall->SpawnBall();
  const Vector3 from = ball.move->fromPosition;
  const Vector3 to = ball.move->toPosition;
  // The values above 1 show that progress is not clamped: at p = 1.5, a track time of 0.75 s, the
  // ball is half a flight beyond its target.
  for (float p : {0.0f, 0.25f, 1.0f, 1.5f, 2.25f}) {
    StepAt(p * 0.5f);
    ExpectNear(ball.position(), from + (to - from) * p);
  }
}

TEST_F(BallFlightTest, SecondBallFollowsItsOwnCounter) {
  createBall->SpawnBallSecond();
  // The first ball's counter is set to a misleading value: at 0.25 s it would give p = 0.5 - 3 =
  // -2.5, while the second ball's own counter gives 0.5.
  conductor->lastBeat = 3.0f;
  conductor->lastBeatSecond = 0.0f;
  StepAt(0.25f);
  const Vector3 from = ballSecond.move->fromPosition;
  ExpectNear(ballSecond.position(), from + (ballSecond.move->toPosition - from) * 0.5f);
}

TEST_F(BallFlightTest, AnEarlyReturnMovesOnInTheNewDirectionUntilTheBeat) {
  DescendingFirstBall();
  StepAt(0.475f);  // p = 0.95: a twentieth of a beat before the girl's beat
  const Vector3 atReturn = ball.position();
  ball.move->ChangeDirection();
  conductor->lastBeat += 1.0f;  // the return starts the new flight on beat 1
  const Vector3 from = ball.move->fromPosition;
  const Vector3 to = ball.move->toPosition;
  // A flight lasts one beat of 0.5 s, so its length divided by 0.5 is its speed in units per
  // second.
  const float speed = Vector3::Distance(from, to) / 0.5f;

  // The time in beats is 0.48 / 0.5 = 0.96, and less the counter of 1 it is negative. Following
  // the line would put the ball behind its new start, so it moves on by one frame's distance from
  // where it was returned.
  StepAt(0.48f);  // p = -0.04
  ExpectNear(ball.position(), atReturn + (to - from).Normalized() * (speed * kDt));
  // Progress is still negative at -0.02, so a second frame's distance is added to the first.
  StepAt(0.49f);
  ExpectNear(ball.position(), atReturn + (to - from).Normalized() * (2.0f * speed * kDt));
  StepAt(0.52f);  // p = 0.04: on the new flight line from now on
  ExpectNear(ball.position(), from + (to - from) * 0.04f);
}

// Each case departs from the running state in exactly one flag, so every flag has to stop the ball
// by itself.
struct HaltCase {
  const char* name;
  bool paused, counting, alive;
};

class BallFlightHaltTest : public BallFlightTest, public ::testing::WithParamInterface<HaltCase> {};

TEST_P(BallFlightHaltTest, TheBallStandsStill) {
  createBall->SpawnBall();
  StepAt(0.1f);
  const Vector3 before = ball.position();
  state->gameIsPaused = GetParam().paused;
  state->countingDown = GetParam().counting;
  ball.controller->isAlive = GetParam().alive;
  // Without the halt the ball would go from p = 0.2 to p = 0.6 here, so standing still cannot pass
  // by chance.
  StepAt(0.3f);
  ExpectNear(ball.position(), before, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BallFlightHaltTest,
                         ::testing::Values(HaltCase{"Paused", true, false, true},
                                           HaltCase{"CountingDown", false, true, true},
                                           HaltCase{"NotAlive", false, false, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(BallFlightTest, LastHitFliesOutAtTwentyUnitsASecondAndWinsOnce) {
  DescendingFirstBall();
  // Starting from the girl's centre keeps the ball below the boy's row, so the win is not
  // announced straight away.
  ball.Place(positions->bottomCenter);
  ball.move->LastHitMove();
  EXPECT_TRUE(ball.move->lastHit);
  EXPECT_TRUE(ball.move->movingUp);
  EXPECT_TRUE(state->gameIsWon);
  // TriggerWin holds from the last hit until the win has been announced, and is checked again
  // below once it is spent.
  EXPECT_TRUE(ball.move->TriggerWin());
  const Vector3 direction = ball.move->LastHitDirection();
  ExpectNear(direction, (ball.move->toPosition - ball.move->fromPosition).Normalized());

  const Vector3 start = ball.position();
  // The track time stays at 0 in these steps, which shows that the fly-out moves by frame time and
  // not by the beat.
  StepAt(0.0f);
  ExpectNear(ball.position(), start + direction * (20.0f * kDt));

  // The count starts at 1 for the step already taken, and the limit of 1000 ends the loop if no
  // win ever comes.
  int framesToWin = 1;
  while (CountLogs("win") == 0 && framesToWin < 1000) {
    // The height before the step is kept so that the frame of the win can be shown to be the one
    // that crosses the boy's row.
    const float yBefore = ball.y();
    StepAt(0.0f);
    ++framesToWin;
    if (CountLogs("win") == 1) {
      EXPECT_LT(yBefore, positions->topCenter.y);
      EXPECT_GE(ball.y(), positions->topCenter.y) << "announced in the first frame at the boy's row";
    }
  }
  ASSERT_EQ(CountLogs("win"), 1);
  EXPECT_FALSE(ball.move->TriggerWin());

  Steps(400);
  EXPECT_EQ(CountLogs("win"), 1) << "the win is announced once";
  EXPECT_GE(ball.y(), positions->winPosition.y);
  // The ball halts in the first frame at or above winPosition, so it can overshoot by less than
  // one frame's movement.
  EXPECT_LT(ball.y(), positions->winPosition.y + 20.0f * kDt) << "the fly-out stops at winPosition";
  const Vector3 parked = ball.position();
  Step();
  ExpectNear(ball.position(), parked, 0.0f);
}

TEST_F(BallFlightTest, TheWinCheckRunsWhilePaused) {
  DescendingFirstBall();
  ball.move->LastHitMove();
  state->gameIsPaused = true;
  Step();
  EXPECT_EQ(CountLogs("win"), 0);
  // The ball is put on the row by hand, so the result depends on the win check and not on whether
  // the fly-out moves during a pause.
  ball.Place(positions->topCenter);
  Step();
  EXPECT_EQ(CountLogs("win"), 1);
}

TEST_F(BallFlightTest, SecondBallsLastHitSendsItOutWithoutAWin) {
  createBall->SpawnBallSecond();
  ballSecond.move->LastHitMove();
  EXPECT_TRUE(ballSecond.move->lastHit);
  EXPECT_FALSE(state->gameIsWon);
  EXPECT_FALSE(ballSecond.move->TriggerWin());
  // Even at the height where the first ball would win, the second ball must not announce anything.
  ballSecond.Place(positions->topCenter);
  Steps(3);
  EXPECT_EQ(CountLogs("win"), 0);
}

TEST_F(BallFlightTest, AFlyOutBelowTheBoysRowNeverWins) {
  // The layout must keep winPosition at or above topCenter; this shows why.
  positions->winPosition = {0, 3};
  DescendingFirstBall();
  ball.Place(positions->bottomCenter);
  ball.move->LastHitMove();
  // The ball stops at its winPosition, here below the boy's row, so extra frames cannot carry it
  // to the height at which a win is announced.
  Steps(600);
  EXPECT_LT(ball.y(), positions->topCenter.y);
  EXPECT_EQ(CountLogs("win"), 0);
}

struct HitboxCase {
  float y;
  bool inHitbox;
};

class PhysicalHitboxTest : public BallFlightTest, public ::testing::WithParamInterface<HitboxCase> {};

// Both limits are excluded: -5.5 and -2.5 are outside, while -5.49 and -2.51 are inside.
TEST_P(PhysicalHitboxTest, StrictlyBetweenTheTwoHeights) {
  ball.Place({1, GetParam().y});
  EXPECT_EQ(ball.move->BallIsInPhysicalHitbox(), GetParam().inHitbox);
}

INSTANTIATE_TEST_SUITE_P(Heights, PhysicalHitboxTest,
                         ::testing::Values(HitboxCase{-5.5f, false}, HitboxCase{-5.49f, true},
                                           HitboxCase{-4.0f, true}, HitboxCase{-2.51f, true},
                                           HitboxCase{-2.5f, false}, HitboxCase{0.0f, false},
                                           HitboxCase{-6.5f, false}));

// The height limit of -2 is included, unlike the hitbox limits: -2 is ready and -1.99 is not. A
// ball flying up is never ready, however low it is.
TEST_F(BallFlightTest, ReadyForTheWindOnlyWhenLowEnoughAndDescending) {
  struct {
    float y;
    bool up;
    bool ready;
  } cases[] = {{-2.0f, false, true}, {-3.5f, false, true}, {-1.99f, false, false}, {-3.5f, true, false}};
  for (const auto& c : cases) {
    ball.Place({0, c.y});
    ball.move->movingUp = c.up;
    EXPECT_EQ(ball.move->BallIsReadyToChangeDirectionOnWind(), c.ready) << c.y << " up " << c.up;
  }
}

struct WindCase {
  EnumHitboxSide before;
  EnumHitboxSide after;  // Center: either side may be drawn
};

class WindChangeTest : public BallFlightTest, public ::testing::WithParamInterface<WindCase> {};

// Wind swaps Left and Right, while a ball aimed at the centre is sent to either side at random.
// The row and the direction of flight stay as they were.
TEST_P(WindChangeTest, BlowsTheBallOntoALineThroughItsPresentPlace) {
  std::set<int> drawn;
  // Many seeds are needed for the centre case, where both sides must turn up; each run is
  // repeatable because its seed is fixed.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Random::InitState(seed);
    DescendingFirstBall();
    // Serving draws a random side, so the zone and its target are overwritten together to match
    // the case under test.
    ball.move->toHitbox.hitSide = GetParam().before;
    ball.move->toPosition = RowTarget(false, GetParam().before);
    StepAt(0.35f);  // p = 0.7
    // The old start and the present place are saved first, because ChangeWindDirection replaces
    // fromPosition.
    const Vector3 f = ball.move->fromPosition;
    const Vector3 p = ball.position();
    ball.move->ChangeWindDirection();

    const EnumHitboxSide side = ball.move->toHitbox.hitSide;
    if (GetParam().after == EnumHitboxSide::Center) {
      ASSERT_TRUE(side == EnumHitboxSide::Left || side == EnumHitboxSide::Right);
    } else {
      ASSERT_EQ(side, GetParam().after);
    }
    drawn.insert(static_cast<int>(side));
    EXPECT_EQ(ball.move->toHitbox.playerSide, EnumHitboxSide::Bottom);
    EXPECT_FALSE(ball.move->movingUp);
    const Vector3 t = ball.move->toPosition;
    ExpectNear(t, RowTarget(false, side));

    // From a point beyond P, through P, to T; as long as the distance flown plus the distance left.
    const Vector3 from = ball.move->fromPosition;
    // With 7 units flown and 4 left to the new target, the new line must be 11 long. Since P lies
    // on it, the new start is 7 from P, on the side away from the target.
    const float length = Vector3::Distance(f, p) + Vector3::Distance(p, t);
    EXPECT_NEAR(Vector3::Distance(from, t), length, kEps);
    // The two parts add up to the whole only when P lies between the ends; for any point off the
    // line the sum would be greater.
    EXPECT_NEAR(Vector3::Distance(from, p) + Vector3::Distance(p, t), length, kEps) << "P lies on the line";
    EXPECT_GT(Vector3::Distance(from, p), 0.0f);

    // The fraction is taken of the new length, so the ball need not stand exactly on P: with 7
    // flown and 4 left, 0.7 of 11 is 7.7.
    StepAt(0.35f);  // the progress is unchanged: the ball stands on the new line at the same fraction
    ExpectNear(ball.position(), from + (t - from) * 0.7f);
    StepAt(0.5f);  // and lands on the beat on which it would have reached the old target
    ExpectNear(ball.position(), t);
  }
  if (GetParam().after == EnumHitboxSide::Center) {
    EXPECT_EQ(drawn.size(), 2u) << "both sides are drawn";
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, WindChangeTest,
                         ::testing::Values(WindCase{EnumHitboxSide::Left, EnumHitboxSide::Right},
                                           WindCase{EnumHitboxSide::Right, EnumHitboxSide::Left},
                                           WindCase{EnumHitboxSide::Center, EnumHitboxSide::Center}));

struct VisibilityCase {
  bool alive;
  float trackTime;
  float alphaBefore;
  float alphaAfter;
};

class SecondBallVisibilityTest : public BallFlightTest,
                                 public ::testing::WithParamInterface<VisibilityCase> {};

// A track time of exactly 0 still hides the ball. The starting alpha varies so that the result is
// seen to be set outright, not faded or left over.
TEST_P(SecondBallVisibilityTest, OpaqueOnlyWhileAliveAndTheTrackIsPastZero) {
  state->gameIsPaused = true;  // visibility does not depend on the game running
  ballSecond.controller->isAlive = GetParam().alive;
  ballSecond.sprite->color.a = GetParam().alphaBefore;
  // A half-transparent first ball serves as a control: any visibility rule applied to it would
  // move it to 0 or 1.
  ball.sprite->color.a = 0.5f;
  StepAt(GetParam().trackTime);
  EXPECT_FLOAT_EQ(ballSecond.sprite->color.a, GetParam().alphaAfter);
  EXPECT_FLOAT_EQ(ballSecond.sprite->color.r, 0.2f) << "only the alpha changes";
  EXPECT_FLOAT_EQ(ballSecond.sprite->color.b, 0.6f);
  EXPECT_FLOAT_EQ(ball.sprite->color.a, 0.5f) << "the first ball is not touched";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondBallVisibilityTest,
    ::testing::Values(VisibilityCase{true, 0.5f, 0.0f, 1.0f}, VisibilityCase{true, 0.5f, 0.3f, 1.0f},
                      VisibilityCase{true, 0.0f, 1.0f, 0.0f}, VisibilityCase{true, -0.1f, 0.7f, 0.0f},
                      VisibilityCase{false, 0.5f, 1.0f, 0.0f}, VisibilityCase{false, 0.0f, 0.0f, 0.0f}));

TEST_F(BallFlightTest, CreateAndDestroyShowAndHideByAlphaAlone) {
  ball.controller->CreateBall();
  EXPECT_TRUE(ball.controller->isAlive);
  EXPECT_FLOAT_EQ(ball.sprite->color.a, 1.0f);
  ball.controller->DestroyBall();
  EXPECT_FALSE(ball.controller->isAlive);
  EXPECT_FLOAT_EQ(ball.sprite->color.a, 0.0f);
  // The colour channels survive hiding, so showing the ball again needs nothing but the alpha.
  EXPECT_FLOAT_EQ(ball.sprite->color.g, 0.4f);
}

TEST_F(BallFlightTest, DeactivateSecondBallOnlyActsOnALiveBall) {
  ballSecond.sprite->color.a = 0.8f;  // e.g. a level's colour, not alive
  // The ball is not alive, so the call does nothing; clearing the alpha regardless would lose the
  // 0.8.
  createBall->DeactivateSecondBall();
  EXPECT_FLOAT_EQ(ballSecond.sprite->color.a, 0.8f);
  createBall->SpawnBallSecond();
  createBall->DeactivateSecondBall();
  EXPECT_FALSE(ballSecond.controller->isAlive);
  EXPECT_FLOAT_EQ(ballSecond.sprite->color.a, 0.0f);
}

class ShadowTest : public BallFlightTest {
 protected:
  // Shadow offset for a ball at height y, measured from the ball's own height.
  float OffsetAt(float y, bool movingUp) {
    ball.move->movingUp = movingUp;
    ball.Place({0, y});
    // The shadow's last offset is reset, so each result depends on the given height and direction
    // and not on the previous case.
    ball.shadowObject->transform().localPosition.y = 0.0f;
    Step();
    return ball.shadowObject->transform().localPosition.y;
  }
};

TEST_F(ShadowTest, HighestAtTheThirdLineAndFlatAtBothEnds) {
  state->gameIsPaused = true;  // the shadow follows also while paused
  const float lo = ball.shadow->minOffset, hi = ball.shadow->maxOffset;
  // The peak lies on the third line nearest the start of the flight: the bottom one on the way up,
  // the top one on the way down. At both rows the offset is back at minOffset.
  struct {
    float y;
    bool up;
    float expected;
  } cases[] = {
      {positions->bottomThirdPosition.y, true, hi}, {positions->bottomCenter.y, true, lo},
      {positions->topCenter.y, true, lo},           {positions->topThirdPosition.y, false, hi},
      {positions->topCenter.y, false, lo},          {positions->bottomCenter.y, false, lo},
  };
  for (const auto& c : cases) EXPECT_NEAR(OffsetAt(c.y, c.up), c.expected, kEps) << c.y << " up " << c.up;
  // Halfway between the arc's top and the girl's row on a flight up.
  const float mid = (positions->bottomThirdPosition.y + positions->bottomCenter.y) * 0.5f;
  // Halfway in height gives the mean of the two offsets, which fits a straight rise between the
  // row and the third line.
  EXPECT_NEAR(OffsetAt(mid, true), (lo + hi) * 0.5f, kEps);
}

TEST_F(ShadowTest, StaysWithinItsBoundsWhateverTheHeight) {
  Run();
  // The two offsets are sorted first, so the check also holds if minOffset is the larger number.
  const float lo = std::min(ball.shadow->minOffset, ball.shadow->maxOffset);
  const float hi = std::max(ball.shadow->minOffset, ball.shadow->maxOffset);
  for (bool up : {true, false}) {
    ball.move->movingUp = up;
    // The heights run far beyond both rows, as a ball past its target does, so the offset has to
    // be limited outside the arc too.
    for (float y = -30.0f; y <= 30.0f; y += 0.37f) {
      ball.Place({0, y});
      Step();  // the shadow keeps its own last offset, as in play
      const float offset = ball.shadowObject->transform().localPosition.y;
      EXPECT_GE(offset, lo - kEps) << y;
      EXPECT_LE(offset, hi + kEps) << y;
    }
  }
}

TEST_F(ShadowTest, ADegenerateLayoutStillStaysInBounds) {
  positions->bottomThirdPosition = positions->bottomCenter;  // 0 / 0 at the girl's row
  const float offset = OffsetAt(positions->bottomCenter.y, true);
  // The range checks would fail for NaN as well, since comparisons with it are false, but this
  // names the cause directly.
  EXPECT_FALSE(std::isnan(offset));
  EXPECT_GE(offset, std::min(ball.shadow->minOffset, ball.shadow->maxOffset));
  EXPECT_LE(offset, std::max(ball.shadow->minOffset, ball.shadow->maxOffset));
}

}  // namespace
}  // namespace tt::game::testing
