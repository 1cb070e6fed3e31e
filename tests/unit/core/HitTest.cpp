/*
 * Checks the path from raw input to a returned ball. Keys, buttons, stick and touches are reduced
 * to one hitbox zone, the press is tried on a ball in the girl's band, and a return moves that
 * ball's beat counter, its hit count and the accuracy. The lock-out timer shows whether a press
 * was read at all and movingUp whether it returned the ball, so a swing into the air sets the
 * first and not the second. The boy's returns and the automatic ones come from OnBeat instead of
 * input. Input is fed before the frame that should read it, often after stepping to one frame
 * short of the beat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <tuple>

#include "PlayfieldFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiBuilder.h"

namespace tt::game::testing {
namespace {

// Gives some zone other than the one passed in: Left becomes Right, and both Center and Right
// become Left. Callers need a wrong zone, not a particular one.
EnumHitboxSide OtherZone(EnumHitboxSide side) {
  return side == EnumHitboxSide::Left ? EnumHitboxSide::Right : EnumHitboxSide::Left;
}

class HitTest : public PlayfieldFixture {
 protected:
  void SetUp() override {
    PlayfieldFixture::SetUp();
    Build();
    // The hit components are added between Build and Activate, so they are activated together with
    // the rest of the playfield.
    BuildHits();
    Activate();
    UseManualClock();
    Run();
  }

  // Hides the fixture's method of the same name to add a check. A lastBeat of 1 means the boy has
  // returned the ball on beat 1, so the girl's hit is due on beat 2, at 1.0 s. A failed ASSERT
  // leaves this helper but does not stop the calling test.
  void BringFirstBallDown() {
    PlayfieldFixture::BringFirstBallDown();
    ASSERT_FLOAT_EQ(conductor->lastBeat, 1.0f);
  }

  // Touch and Lift both use finger 0, so a later phase continues the same touch instead of adding
  // a second finger.
  void Touch(Vector2 at, TouchPhase phase = TouchPhase::Began) { Input::FeedTouch({0, at, phase}); }
  void Lift() { Input::FeedTouch({0, {}, TouchPhase::Ended}); }

  // Meaningful while the ball was descending before the press, as BringFirstBallDown leaves it; a
  // ball still rising from the serve would read as returned too.
  bool Returned() const { return ball.move->movingUp; }
};

struct WindowCase {
  // Signed distance from beat 2, in beats; negative is early.
  float beatsFromTheBeat;
  bool rightZone;
  bool returned;
};

class TimingWindowTest : public HitTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(TimingWindowTest, ReturnsOnlyTheRightZoneWithinATenthOfABeat) {
  BringFirstBallDown();
  const EnumHitboxSide zone = ball.move->toHitbox.hitSide;
  const EnumHitboxSide pressed = GetParam().rightZone ? zone : OtherZone(zone);
  // Turns beats into seconds at 120 bpm: 0.05 late gives 2.05 * 0.5 = 1.025 s, and 0.09 early
  // gives 0.955 s.
  Press(KeyFor(pressed), (2.0f + GetParam().beatsFromTheBeat) * 0.5f);

  EXPECT_EQ(Returned(), GetParam().returned);
  EXPECT_EQ(ball.hit->GetGirlsHits(), GetParam().returned ? 2 : 1) << "the serve counts one";
  // The ball's counter moves from beat 1 to beat 2 only with a return; a failed press leaves it
  // where it was.
  EXPECT_FLOAT_EQ(conductor->lastBeat, GetParam().returned ? 2.0f : 1.0f);
  // Hit or miss, the press locks the input for half a beat.
  EXPECT_FLOAT_EQ(hitInput->Timer(), 0.25f);
  EXPECT_FLOAT_EQ(hitInput->TimerMax(), 0.25f);
  if (GetParam().returned) {
    // The accuracy of a hit is 1 minus its distance in beats, so both 0.05 early and 0.05 late
    // would give 0.95. The overall value equals this one credit because the serve is not graded.
    const float timing = 1.0f - std::fabs(GetParam().beatsFromTheBeat);
    EXPECT_NEAR(accuracy->overallAccuracy, accuracy->CreditOf(timing), 1e-6f) << "graded on its timing";
  } else {
    EXPECT_FLOAT_EQ(accuracy->overallAccuracy, 0.0f) << "a failed press is not graded";
  }
}

// Covers both edges of the window, with 0.1 returned and 0.11 missed on either side of the beat
// where tried. The last case is exactly on the beat in the wrong zone, so good timing alone is not
// enough.
INSTANTIATE_TEST_SUITE_P(Moments, TimingWindowTest,
                         ::testing::Values(WindowCase{0.0f, true, true}, WindowCase{0.05f, true, true},
                                           WindowCase{0.1f, true, true}, WindowCase{-0.09f, true, true},
                                           WindowCase{0.11f, true, false}, WindowCase{-0.11f, true, false},
                                           WindowCase{0.0f, false, false}));

TEST_F(HitTest, TheGradeFollowsTheTiming) {
  // The thresholds are fixed here so that the 0.95 of the press below falls between them: under
  // Perfect at 0.97, over Great at 0.94.
  accuracy->perfectAccuracy = 0.97f;
  accuracy->greatAccuracy = 0.94f;
  BringFirstBallDown();
  Press(KeyFor(ball.move->toHitbox.hitSide), 2.05f * 0.5f);  // 0.05 beat late: accuracy 0.95, Great
  ASSERT_TRUE(Returned());
  EXPECT_FLOAT_EQ(accuracy->overallAccuracy, 0.97f) << "a Great is credited with the Perfect threshold";
}

TEST_F(HitTest, PressesInTheLockOutAreNotReadAndTheTimerRunsOnlyWhileTheGameRuns) {
  BringFirstBallDown();
  const EnumHitboxSide zone = ball.move->toHitbox.hitSide;
  // A frame is 1/64 s, so five frames are about 0.08 s, well inside the 0.25 s lock-out. The
  // second press would return the ball if it were read, as it has the right zone and lands on the
  // beat.
  Press(KeyFor(OtherZone(zone)), 1.0f - 5.0f * kDt);  // the wrong zone: a swing into the air
  ASSERT_FALSE(Returned());
  ASSERT_FLOAT_EQ(hitInput->Timer(), 0.25f);
  Press(KeyFor(zone), 1.0f);  // the right zone on the beat five frames later: still locked out
  EXPECT_FALSE(Returned());
  EXPECT_FLOAT_EQ(hitInput->Timer(), 0.25f - 5.0f * kDt) << "the lock-out counts down frame by frame";

  state->gameIsPaused = true;
  const float held = hitInput->Timer();
  // Forty frames are 0.625 s, far longer than the time left on the lock-out, so a timer running
  // during the pause would have reached 0.
  for (int i = 0; i < 40; ++i) StepFrameAt(now);
  EXPECT_FLOAT_EQ(hitInput->Timer(), held);
  state->gameIsPaused = false;

  hitInput->Restart();
  EXPECT_FLOAT_EQ(hitInput->Timer(), 0.0f);
}

TEST_F(HitTest, TheLockOutFollowsTheTempoAlsoWhilePaused) {
  state->gameIsPaused = true;
  conductor->ResetBPM(60.0f);
  // Half a crotchet at 60 bpm is 0.5 s. One paused frame is enough to take over the new maximum,
  // though the timer itself stands still during a pause.
  Step();
  EXPECT_FLOAT_EQ(hitInput->TimerMax(), 0.5f);
}

TEST_F(HitTest, NothingIsReadWhilePausedOrCountingDown) {
  BringFirstBallDown();
  for (bool paused : {true, false}) {
    // Exactly one of the two flags is set in each pass, so either has to block input without help
    // from the other.
    state->gameIsPaused = paused;
    state->countingDown = !paused;
    Press(KeyFor(ball.move->toHitbox.hitSide), 1.0f);
    EXPECT_FALSE(Returned());
    EXPECT_FLOAT_EQ(hitInput->Timer(), 0.0f);
    // Puts the clock back so that the second pass can step forward to 1.0 s again.
    now = 0.5f;
  }
}

struct AmbiguousCase {
  const char* name;
  std::vector<KeyCode> keys;
  std::vector<GamepadButton> buttons;
};

class AmbiguousPressTest : public HitTest, public ::testing::WithParamInterface<AmbiguousCase> {};

// Input naming two or more zones at once counts as no press. It differs from a wrong zone, which
// swings and starts the lock-out; here the timer must stay at 0, leaving the player free to press
// again at once.
TEST_P(AmbiguousPressTest, NoSwingNoReturnNoLockOut) {
  // Console buttons are read on this platform but not on the phone one, so the request has to be
  // in place before Awake looks at it.
  PlatformSettings::requestedPlatform = EnumPlatform::Switch;
  nintendo->Awake();  // decides the platform again, as at creation
  BringFirstBallDown();
  // Stops one frame short of the beat and feeds everything together afterwards. Input fed earlier
  // would be read by an earlier frame.
  StepTo(1.0f - kDt);
  for (KeyCode k : GetParam().keys) Input::FeedKey(k, true);
  for (GamepadButton b : GetParam().buttons) Input::FeedButton(b, true);
  StepFrameAt(1.0f);
  EXPECT_FALSE(Returned());
  EXPECT_FLOAT_EQ(hitInput->Timer(), 0.0f);
}

// The last case mixes a key for one zone with a button for another, so the zones of all devices
// must be combined before deciding whether the press is unambiguous.
INSTANTIATE_TEST_SUITE_P(
    Presses, AmbiguousPressTest,
    ::testing::Values(AmbiguousCase{"LeftAndRight", {KeyCode::LeftArrow, KeyCode::RightArrow}, {}},
                      AmbiguousCase{"LeftAndUp", {KeyCode::LeftArrow, KeyCode::UpArrow}, {}},
                      AmbiguousCase{
                          "AllThree", {KeyCode::LeftArrow, KeyCode::DownArrow, KeyCode::RightArrow}, {}},
                      AmbiguousCase{"ConsoleAAndY", {}, {GamepadButton::FaceRight, GamepadButton::FaceLeft}},
                      AmbiguousCase{"KeyAndButton", {KeyCode::RightArrow}, {GamepadButton::DpadUp}}),
    [](const auto& c) { return std::string(c.param.name); });

// Each row fills one of the optional sources and leaves the others empty; the members omitted at
// the end of an initializer are empty as well.
struct SourceCase {
  const char* name;
  EnumHitboxSide zone;
  std::optional<KeyCode> key;
  std::optional<GamepadButton> button;
  std::optional<Vector2> stick;
  std::optional<Vector2> touch;
};

class InputSourceTest : public HitTest, public ::testing::WithParamInterface<std::tuple<SourceCase, bool>> {};

TEST_P(InputSourceTest, EachSourceChoosesItsZone) {
  const auto& [c, matching] = GetParam();
  PlatformSettings::requestedPlatform = EnumPlatform::Switch;
  nintendo->Awake();  // decides the platform again, as at creation
  BringFirstBallDown();
  // Overwrites the zone the ball is heading for. In the matching run it becomes the source's zone;
  // otherwise Center, or Left when the source itself means Center, so the two are sure to differ.
  ball.move->toHitbox.hitSide = matching                           ? c.zone
                                : c.zone == EnumHitboxSide::Center ? EnumHitboxSide::Left
                                                                   : EnumHitboxSide::Center;
  StepTo(1.0f - kDt);
  if (c.key) Input::FeedKey(*c.key, true);
  if (c.button) Input::FeedButton(*c.button, true);
  if (c.stick) Input::FeedLeftStick(*c.stick);
  if (c.touch) Touch(*c.touch);
  StepFrameAt(1.0f);
  EXPECT_EQ(Returned(), matching);
  // A press in the wrong zone still locks the input. Together with the check above, this separates
  // an input that was read and missed from one that was not read.
  EXPECT_GT(hitInput->Timer(), 0.0f) << "a single zone is a press either way";
}

constexpr EnumHitboxSide L = EnumHitboxSide::Left, C = EnumHitboxSide::Center, R = EnumHitboxSide::Right;

// Combine pairs the 19 sources with both values of matching, which makes 38 tests. The touch
// points 100, 270 and 450 lie well inside the thirds of a screen 540 wide, whose borders are at
// 180 and 360.
INSTANTIATE_TEST_SUITE_P(
    Sources, InputSourceTest,
    ::testing::Combine(::testing::Values(SourceCase{"LeftArrow", L, KeyCode::LeftArrow},
                                         SourceCase{"UpArrow", C, KeyCode::UpArrow},
                                         SourceCase{"DownArrow", C, KeyCode::DownArrow},
                                         SourceCase{"RightArrow", R, KeyCode::RightArrow},
                                         SourceCase{"DpadLeft", L, {}, GamepadButton::DpadLeft},
                                         SourceCase{"FaceLeftY", L, {}, GamepadButton::FaceLeft},
                                         SourceCase{"DpadUp", C, {}, GamepadButton::DpadUp},
                                         SourceCase{"DpadDown", C, {}, GamepadButton::DpadDown},
                                         SourceCase{"FaceTopX", C, {}, GamepadButton::FaceTop},
                                         SourceCase{"FaceBottomB", C, {}, GamepadButton::FaceBottom},
                                         SourceCase{"DpadRight", R, {}, GamepadButton::DpadRight},
                                         SourceCase{"FaceRightA", R, {}, GamepadButton::FaceRight},
                                         SourceCase{"StickLeft", L, {}, {}, Vector2{-1, 0}},
                                         SourceCase{"StickUp", C, {}, {}, Vector2{0, 1}},
                                         SourceCase{"StickDown", C, {}, {}, Vector2{0, -1}},
                                         SourceCase{"StickRight", R, {}, {}, Vector2{1, 0}},
                                         SourceCase{"TouchLeftThird", L, {}, {}, {}, Vector2{100, 500}},
                                         SourceCase{"TouchCentreThird", C, {}, {}, {}, Vector2{270, 500}},
                                         SourceCase{"TouchRightThird", R, {}, {}, {}, Vector2{450, 500}}),
                       ::testing::Bool()),
    [](const auto& c) {
      // The suffix keeps the two runs of each source apart, as test names within a suite must be
      // unique.
      return std::string(std::get<0>(c.param).name) + (std::get<1>(c.param) ? "_ItsZone" : "_OtherZone");
    });

TEST_F(HitTest, ConsoleButtonsDoNothingOnThePhonePlatform) {
  BringFirstBallDown();
  StepTo(1.0f - kDt);
  Input::FeedButton(GamepadButton::DpadLeft, true);
  Input::FeedButton(GamepadButton::DpadUp, true);
  Input::FeedLeftStick({1, 0});
  StepFrameAt(1.0f);
  EXPECT_FLOAT_EQ(hitInput->Timer(), 0.0f) << "no press was read";
}

// A tap position, the menu button's rectangle and the expected zone: 1 for Left, 2 for Center, 3
// for Right.
struct TouchCase {
  float x, y;
  LayoutRect button;
  int zone;  // 0: no press
};

class TouchZoneTest : public HitTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchZoneTest, ThirdsOfTheScreenExceptTheMenuButtonsRectangle) {
  menuButton = GetParam().button;
  BringFirstBallDown();
  const int zone = GetParam().zone;
  // The ball is sent to the expected zone, so its return proves which third the tap was assigned
  // to. When no press is expected the ball's zone does not matter, since the timer must stay at 0
  // too.
  if (zone != 0) ball.move->toHitbox.hitSide = zone == 1 ? L : zone == 2 ? C : R;
  StepTo(1.0f - kDt);
  Touch({GetParam().x, GetParam().y});
  StepFrameAt(1.0f);
  EXPECT_EQ(Returned(), zone != 0);
  EXPECT_EQ(hitInput->Timer() > 0.0f, zone != 0);
}

// Spans -40 to 40 on both axes, so just the corner of the screen within 40 units of the origin is
// taken from the touch area.
const LayoutRect kPivotButton{-40, -40, 80, 80};    // an 80-unit button around its pivot
const LayoutRect kCornerButton{380, 880, 160, 80};  // a rectangle whose own numbers reach the top right

// Each third includes its left border and excludes its right one: 179.9 is zone 1 and 180 is zone
// 2. The rectangle works the same way, so 39.9 is inside and 40 outside, while the corner button's
// own lower corner at 380, 880 counts as inside.
INSTANTIATE_TEST_SUITE_P(
    Taps, TouchZoneTest,
    ::testing::Values(TouchCase{0, 0, kPivotButton, 0},  // inside the rectangle
                      TouchCase{0, 100, kPivotButton, 1}, TouchCase{179.9f, 500, kPivotButton, 1},
                      TouchCase{180, 500, kPivotButton, 2}, TouchCase{359.9f, 500, kPivotButton, 2},
                      TouchCase{360, 500, kPivotButton, 3}, TouchCase{539.9f, 10, kPivotButton, 3},
                      TouchCase{540, 500, kPivotButton, 0},  // off the screen's width
                      TouchCase{39.9f, 39.9f, kPivotButton, 0},
                      TouchCase{40, 39.9f, kPivotButton, 1},  // the upper edges are outside
                      TouchCase{500, 930, kCornerButton, 0}, TouchCase{500, 870, kCornerButton, 3},
                      TouchCase{380, 880, kCornerButton, 0}));

TEST_F(HitTest, AHeldFingerPressesAgainEveryHalfBeat) {
  // No ball in the band: every accepted press just swings and locks out.
  int presses = 0;
  float lastTimer = 0.0f;
  std::vector<int> pressFrames;
  Touch({270, 400});
  // Four beats at 120 bpm last 2 s, which is 128 frames of 1/64 s. The finger begins once and is
  // then reported as stationary, without a new tap.
  for (int frame = 0; frame < 128; ++frame) {  // four beats
    StepFrameAt(now);
    Touch({270, 400}, TouchPhase::Stationary);
    // Between presses the timer can only fall or stay at 0, so a value above the previous frame's
    // marks a newly accepted press.
    if (hitInput->Timer() > lastTimer) {
      ++presses;
      pressFrames.push_back(frame);
    }
    lastTimer = hitInput->Timer();
  }
  // Half a beat is 16 frames of lock-out, read again on the 17th.
  EXPECT_EQ(presses, 8);
  // At this spacing the presses fall on frames 0, 17, 34 and so on up to 119, eight in all; the
  // ninth would come on frame 136, after the loop has ended.
  for (size_t i = 1; i < pressFrames.size(); ++i) EXPECT_EQ(pressFrames[i] - pressFrames[i - 1], 17);
}

// A tap that a user-interface element takes (a HUD button over the table) does not return the ball;
// the same tap beside the button does.
TEST_F(HitTest, APressTakenByTheInterfaceIsNoHit) {
  for (const bool onButton : {true, false}) {
    SCOPED_TRACE(onButton ? "on the button" : "beside it");
    // Both passes run inside one test, so the playfield is rebuilt by hand. TearDown goes first
    // because the framework has already called SetUp once.
    TearDown();
    SetUp();
    ui::CreateEventSystem(*scene);
    ui::Canvas* canvas = ui::CreateCanvas(*scene, "Hud");
    // With constant pixel size the canvas units match the screen coordinates of the touches, so
    // the button's rectangle can be compared with the taps directly.
    canvas->scaleMode = ui::ScaleMode::ConstantPixelSize;
    ui::Button* button = ui::CreateButton(*scene, canvas->gameObject(), "menu", "", nullptr);
    // Covers x from 200 to 340 and y from 450 to 550. The tap at 270, 500 is inside; the one at
    // 270, 300 is below it but in the same centre third, so both would hit the ball if no button
    // were there.
    ui::Place(button->gameObject(), {0, 0}, {200, 450}, {140, 100});  // inside the centre third
    int clicks = 0;
    button->onClick.Add(this, [&] { ++clicks; });

    BringFirstBallDown();
    ball.move->toHitbox.hitSide = EnumHitboxSide::Center;
    StepTo(1.0f - kDt);
    const Vector2 at = onButton ? Vector2{270, 500} : Vector2{270, 300};
    Touch(at);
    StepFrameAt(1.0f);
    EXPECT_EQ(Returned(), !onButton);
    // Press and release on the same spot make a click, hence the lifted finger and one more frame
    // before clicks is checked. The click shows that the button did receive the tap that the ball
    // did not.
    Touch(at, TouchPhase::Ended);
    StepFrameAt(1.0f + kDt);
    EXPECT_EQ(clicks, onButton ? 1 : 0);
  }
}

TEST_F(HitTest, AHeldFingerReturnsTheBallWhenItComes) {
  BringFirstBallDown();
  ball.move->toHitbox.hitSide = C;
  // The finger goes down well before the beat and no further tap is made. One of its repeated
  // presses has to fall into the window around beat 2, from 0.95 to 1.05 s, and the stepping below
  // goes past its end.
  Touch({270, 400});
  StepTo(1.1f);
  EXPECT_TRUE(Returned());
  // Input is fed through static calls, so the finger is released here and not left down at the end
  // of the test.
  Lift();
}

class TwoBallTest : public HitTest {
 protected:
  // The boy serves the second ball at 0; it reaches the girl's row on beat 1. The first ball stands
  // outside the band.
  void ServeSecond() {
    createBall->SpawnBallSecond();
    ballSecond.hit->OnHitFirst();
    // At y = 1 the first ball is above the centre line, far from the girl's row, so it cannot take
    // the press meant for the second.
    ball.Place({0, 1});
    StepFrameAt(0.0f);
    StepTo(0.5f - kDt);
  }
};

TEST_F(TwoBallTest, APressIsTriedOnTheSecondBallWhenTheFirstIsOutsideTheBand) {
  ServeSecond();
  ASSERT_FALSE(ball.move->BallIsInPhysicalHitbox());
  ASSERT_TRUE(ballSecond.move->BallIsInPhysicalHitbox());
  ASSERT_FALSE(ballSecond.move->movingUp);
  Input::FeedKey(KeyFor(ballSecond.move->toHitbox.hitSide), true);
  StepFrameAt(0.5f);
  EXPECT_TRUE(ballSecond.move->movingUp);
  // Each ball has a beat counter of its own, and only that of the returned ball advances. The
  // single girl's hit is this return, as the second ball's serve is not counted for her.
  EXPECT_FLOAT_EQ(conductor->lastBeatSecond, 1.0f);
  EXPECT_FLOAT_EQ(conductor->lastBeat, 0.0f);
  EXPECT_EQ(ballSecond.hit->GetGirlsHits(), 1);
}

TEST_F(TwoBallTest, TheFirstBallInTheBandTakesThePressEvenIfItIsTheWrongOne) {
  ServeSecond();
  ball.controller->CreateBall();
  ball.controller->isAlive = false;  // keeps it where it is placed
  ball.Place({0, -4});
  ball.move->movingUp = false;
  // The first ball now needs a different zone from the second, so the key fed below suits the
  // second ball alone. The first ball is tried, fails and uses up the press.
  ball.move->toHitbox.hitSide = OtherZone(ballSecond.move->toHitbox.hitSide);
  Input::FeedKey(KeyFor(ballSecond.move->toHitbox.hitSide), true);
  StepFrameAt(0.5f);
  EXPECT_FALSE(ballSecond.move->movingUp) << "at most one ball is tried per press";
  EXPECT_FALSE(ball.move->movingUp);
}

TEST_F(HitTest, AutoHitReturnsEveryBallOnTheBeatAndGradesItsTiming) {
  ball.hit->autoHit = true;
  createBall->SpawnBall();
  ball.hit->OnHitFirst();
  StepFrameAt(0.0f);
  // A beat is exactly 32 frames of 1/64 s, so each beat is seen at distance 0 and an overall
  // accuracy of 1 can be expected. The ten returns on each side bring lastBeat to 20, while the
  // serve adds a girl's hit but no beat.
  StepTo(10.0f);  // 20 beats: the boy returns on the odd ones, the girl on the even ones
  EXPECT_EQ(ball.hit->GetBoyHits(), 10);
  EXPECT_EQ(ball.hit->GetGirlsHits(), 1 + 10);
  EXPECT_FLOAT_EQ(conductor->lastBeat, 20.0f);
  EXPECT_NEAR(accuracy->overallAccuracy, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(hitInput->Timer(), 0.0f) << "no input was read";
}

TEST_F(HitTest, AutoHitIsGradedWithTheMomentTheBeatIsSeen) {
  // The automatic hit at 1.01 s is at beat 2.02, so its accuracy is 0.98: between these two
  // thresholds and credited with the upper one, 0.99.
  accuracy->perfectAccuracy = 0.99f;
  accuracy->greatAccuracy = 0.95f;
  ball.hit->autoHit = true;
  createBall->SpawnBall();
  ball.hit->OnHitFirst();
  StepFrameAt(0.0f);
  StepTo(1.0f - kDt);  // the boy's return on beat 1, the ball down to the girl's row
  // The frame that sees beat 2 comes 0.02 beat after it.
  StepFrameAt(1.01f);
  ASSERT_EQ(ball.hit->GetGirlsHits(), 2);
  EXPECT_FLOAT_EQ(accuracy->overallAccuracy, 0.99f) << "accuracy 0.98 is a Great";
}

TEST_F(HitTest, WithoutAutoHitTheGirlsBallsAreNotReturned) {
  createBall->SpawnBall();
  ball.hit->OnHitFirst();
  StepFrameAt(0.0f);
  // Runs half a second past beat 2, where the girl's hit was due. Her count stays at the 1 from
  // the serve.
  StepTo(1.5f);
  EXPECT_EQ(ball.hit->GetBoyHits(), 1);
  EXPECT_EQ(ball.hit->GetGirlsHits(), 1);
  EXPECT_LT(ball.y(), positions->bottomCenter.y) << "missed: it flies on past the girl's row";
}

struct LastHitCase {
  const char* name;
  bool second;
  float maxBeats;
  float lastBeat;
  bool last;
};

class LastHitTest : public HitTest, public ::testing::WithParamInterface<LastHitCase> {};

// For the first ball a counter of 9 out of 10 makes the return the last hit and 8 does not. The
// second ball reads the same counter but is one beat further on: 8 is already enough, 7 is not.
TEST_P(LastHitTest, BothBallsMeasureAgainstTheFirstBallsCounter) {
  const LastHitCase& c = GetParam();
  BallParts& b = c.second ? ballSecond : ball;
  b.controller->CreateBall();
  b.move->movingUp = false;  // descending to the girl
  b.Place({0, -4});
  conductor->maxBeats = c.maxBeats;
  conductor->lastBeat = c.lastBeat;
  // So large that every case for the second ball would turn out as the last hit if this counter
  // were used, which the SecondBefore case would reveal.
  conductor->lastBeatSecond = 100.0f;  // not looked at
  audioManager->trackPosition = 0.0f;  // on a beat
  // Calls the hit directly, without input or a frame. The position on beat 0 keeps the timing
  // inside the window, so the outcome depends on the counters alone.
  b.hit->HitBall(b.move->toHitbox.hitSide);
  ASSERT_TRUE(b.move->movingUp) << "returned";
  EXPECT_EQ(b.move->lastHit, c.last);
  EXPECT_EQ(state->gameIsWon, c.last && !c.second) << "only the first ball's last hit wins";
}

INSTANTIATE_TEST_SUITE_P(Counters, LastHitTest,
                         ::testing::Values(LastHitCase{"FirstAtTheEnd", false, 10, 9, true},
                                           LastHitCase{"FirstPastTheEnd", false, 10, 12, true},
                                           LastHitCase{"FirstBefore", false, 10, 8, false},
                                           LastHitCase{"SecondTwoBeforeTheEnd", true, 10, 8, true},
                                           LastHitCase{"SecondBefore", true, 10, 7, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(HitTest, TheBoysReturnIsNeverTheLastHit) {
  createBall->SpawnBall();
  ball.Place({0, 3});
  conductor->maxBeats = 1;
  // Well past maxBeats, where a return by the girl would be the last hit. Raising OnBeat by hand
  // triggers the boy without any time passing.
  conductor->lastBeat = 5;
  conductor->OnBeat.Raise();
  EXPECT_FALSE(ball.move->movingUp) << "the boy returned it";
  EXPECT_FALSE(ball.move->lastHit);
  EXPECT_EQ(ball.hit->GetBoyHits(), 1);
  EXPECT_FLOAT_EQ(conductor->lastBeat, 6.0f);
}

TEST_F(HitTest, AFlyOutAboveTheLineIsSwungAtButKeepsFlyingOut) {
  createBall->SpawnBall();
  ball.move->movingUp = false;
  ball.Place({0, -4});
  conductor->maxBeats = 2;
  conductor->lastBeat = 1;
  // With lastBeat 1 and maxBeats 2 this return is the last hit and moves lastBeat to 2; the boy's
  // swing below then makes it 3.
  ball.hit->HitBall(ball.move->toHitbox.hitSide);
  ASSERT_TRUE(ball.move->lastHit);
  const Vector3 direction = ball.move->LastHitDirection();
  // Raised into the boy's half, the ball meets his conditions, so the beat is counted for him and
  // the counter advances. Its lastHit state and flight direction must survive the swing.
  ball.Place({0, 1});  // above the centre line on the next beat
  conductor->OnBeat.Raise();
  EXPECT_EQ(ball.hit->GetBoyHits(), 1);
  EXPECT_FLOAT_EQ(conductor->lastBeat, 3.0f);
  EXPECT_TRUE(ball.move->lastHit);
  audioManager->trackPosition = 1.5f;
  Step();
  // The ball moves along the stored direction at 20 units per second for one frame, starting from
  // y = 1; a ball sent back down would end up elsewhere.
  EXPECT_NEAR(ball.position().y, 1.0f + direction.y * 20.0f * kDt, 1e-4f) << "still flying out";
}

// The ball has to be both rising and strictly above the centre line: y = 0 is not returned. The
// hit count is compared with its value before the beat, so hits from earlier cases do not matter.
TEST_F(HitTest, TheBoyOnlyReturnsBallsRisingInHisHalf) {
  struct {
    float y;
    bool up;
    bool returned;
  } cases[] = {{1, true, true}, {1, false, false}, {-1, true, false}, {0, true, false}};
  for (const auto& c : cases) {
    createBall->SpawnBall();
    ball.Place({0, c.y});
    ball.move->movingUp = c.up;
    const int before = ball.hit->GetBoyHits();
    conductor->OnBeat.Raise();
    EXPECT_EQ(ball.hit->GetBoyHits() - before, c.returned ? 1 : 0) << c.y << " up " << c.up;
  }
}

TEST_F(HitTest, TheServeIsCountedButNotGraded) {
  createBall->SpawnBall();
  ball.hit->OnHitFirst();
  EXPECT_EQ(ball.hit->GetGirlsHits(), 1);
  EXPECT_FLOAT_EQ(accuracy->overallAccuracy, 0.0f);
  createBall->SpawnBallSecond();
  ballSecond.hit->OnHitFirst();
  // The second ball is served by the boy, so it starts downwards, and the serve counts for neither
  // player.
  EXPECT_EQ(ballSecond.hit->GetGirlsHits(), 0);
  EXPECT_EQ(ballSecond.hit->GetBoyHits(), 0);
  EXPECT_FALSE(ballSecond.move->movingUp);
}

TEST_F(HitTest, ARetrySaveIsGradedAsARetryAndAdvancesTheBallsOwnCounter) {
  for (BallParts* b : {&ball, &ballSecond}) {
    b->controller->CreateBall();
    b->move->movingUp = false;
    // Below the y = -4 used elsewhere for a ball within the girl's reach: this ball has already
    // been missed, and a retry saves it.
    b->Place({0, -6.5f});
    // Far from the end, so neither save can become the last hit.
    conductor->maxBeats = 100;
    // Remembered for each pass because the first ball's save has already moved lastBeat when the
    // second ball is tried. Each save must advance its own ball's counter and leave the other
    // alone.
    const float first = conductor->lastBeat, second = conductor->lastBeatSecond;
    const int hits = b->hit->GetGirlsHits();
    b->hit->OnRetryHit();
    EXPECT_TRUE(b->move->movingUp);
    EXPECT_EQ(b->hit->GetGirlsHits(), hits + 1);
    EXPECT_FLOAT_EQ(conductor->lastBeat, first + (b == &ball ? 1.0f : 0.0f));
    EXPECT_FLOAT_EQ(conductor->lastBeatSecond, second + (b == &ball ? 0.0f : 1.0f));
  }
  EXPECT_FLOAT_EQ(accuracy->overallAccuracy, 0.5f) << "two retries, each credited 0.5";
}

TEST_F(HitTest, ARetryCanBeTheLastHit) {
  createBall->SpawnBall();
  ball.move->movingUp = false;
  ball.Place({0, -6.5f});
  conductor->maxBeats = 10;
  conductor->lastBeat = 9;
  // Follows the first ball's end rule: with 9 of 10 beats done, the save is the last hit and wins
  // the game, just as a normal return would.
  ball.hit->OnRetryHit();
  EXPECT_TRUE(ball.move->lastHit);
  EXPECT_TRUE(state->gameIsWon);
}

TEST_F(HitTest, StartAnewClearsBothCounters) {
  createBall->SpawnBall();
  ball.hit->OnHitFirst();
  ball.Place({0, 1});
  // Gives the boy a hit on top of the girl's serve, so both counters have something to clear.
  conductor->OnBeat.Raise();
  ASSERT_EQ(ball.hit->GetBoyHits(), 1);
  ball.hit->StartAnew();
  EXPECT_EQ(ball.hit->GetGirlsHits(), 0);
  EXPECT_EQ(ball.hit->GetBoyHits(), 0);
}

TEST_F(HitTest, ADisabledBallIsNotReturnedOnTheBeat) {
  createBall->SpawnBall();
  ball.Place({0, 1});
  ball.hit->SetEnabled(false);
  conductor->OnBeat.Raise();
  EXPECT_EQ(ball.hit->GetBoyHits(), 0);
  ball.hit->SetEnabled(true);
  // The beat raised while the component was disabled is not made up for: after enabling, one beat
  // gives exactly one hit.
  conductor->OnBeat.Raise();
  EXPECT_EQ(ball.hit->GetBoyHits(), 1);
}

}  // namespace
}  // namespace tt::game::testing
