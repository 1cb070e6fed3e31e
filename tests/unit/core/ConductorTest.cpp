/*
 * Checks the conductor's beat clock: when OnBeat fires, how the drawn time is smoothed, how a
 * moment is measured against the nearest beat, and what a tempo reset or a restart changes. StepAt
 * runs one frame at a given track time, so the tests decide exactly what the conductor sees, and
 * the ConductorTest fixture counts the announced beats. At 120 bpm a crotchet lasts 0.5 s, so beat
 * n lies at n times 0.5 s unless a grid origin shifts it. Tests that assign trackPosition directly
 * query the judging without running a frame.
 */
#include <gtest/gtest.h>

#include "PlayfieldFixture.h"

namespace tt::game::testing {
namespace {

class ConductorTest : public PlayfieldFixture {
 protected:
  void SetUp() override {
    PlayfieldFixture::SetUp();
    Build();
    Activate();
    UseManualClock();
    // Subscribed before any StepAt, since beat 0 is announced on the first running frame and would
    // otherwise be missed. The fixture's address is the key by which TearDown removes the handler.
    conductor->OnBeat.Add(this, [this] { ++beats; });
    Run();
  }
  void TearDown() override {
    // Has to precede the base TearDown, while the conductor can still be reached; the handler
    // captures this fixture.
    conductor->OnBeat.Remove(this);
    PlayfieldFixture::TearDown();
  }
  int beats = 0;
};

TEST_F(ConductorTest, AnnouncesBeatZeroAtOnceAndBeatOneAtOneCrotchet) {
  ASSERT_FLOAT_EQ(conductor->Crotchet(), 0.5f);
  StepAt(0.0f);
  EXPECT_EQ(beats, 1) << "0 / crotchet >= 0 announces beat 0 on the first running frame";
  EXPECT_FLOAT_EQ(conductor->nextTrueBeat, 1.0f);
  // 0.49 s is just short of the 0.5 s crotchet, so nothing fires. Exactly 0.5 s does, which makes
  // the threshold inclusive. nextTrueBeat is the number of the beat still to be announced.
  StepAt(0.49f);
  EXPECT_EQ(beats, 1);
  StepAt(0.5f);
  EXPECT_EQ(beats, 2);
  EXPECT_FLOAT_EQ(conductor->nextTrueBeat, 2.0f);
}

TEST_F(ConductorTest, AFrameSpanningTwoBeatsAnnouncesOneAndTheNextFrameCatchesUp) {
  StepAt(0.0f);  // beat 0
  StepAt(1.1f);  // beats 1 and 2 have both passed
  EXPECT_EQ(beats, 2);
  EXPECT_FLOAT_EQ(conductor->nextTrueBeat, 2.0f);
  // At 1.1 s the clock stands at 2.2 beats. Each frame announces one beat and raises nextTrueBeat
  // by one, so beat 2 waits for this second frame at the same time; a third frame finds nothing
  // due, as 2.2 is below 3.
  StepAt(1.1f);
  EXPECT_EQ(beats, 3);
  EXPECT_FLOAT_EQ(conductor->nextTrueBeat, 3.0f);
  StepAt(1.1f);
  EXPECT_EQ(beats, 3) << "beat 3 lies at 1.5 s";
}

// Either flag alone has to hold the clock, so each is tried separately and then both together.
struct FrozenCase {
  const char* name;
  bool paused;
  bool counting;
};

class ConductorFrozenTest : public ConductorTest, public ::testing::WithParamInterface<FrozenCase> {};

TEST_P(ConductorFrozenTest, NoBeatAndTheDrawnTimeStandsStill) {
  StepAt(0.0f);
  StepAt(0.3f);
  const float drawn = conductor->FixTrackPosition();
  const int before = beats;
  state->gameIsPaused = GetParam().paused;
  state->countingDown = GetParam().counting;
  // The track time runs on past beats 1 to 4 while the conductor is held, so a beat or a moved
  // drawn time here would mean that the flags were ignored.
  for (float t : {0.5f, 1.0f, 1.5f, 2.0f}) StepAt(t);
  EXPECT_EQ(beats, before);
  EXPECT_FLOAT_EQ(conductor->FixTrackPosition(), drawn);
  EXPECT_FLOAT_EQ(conductor->nextTrueBeat, 1.0f);
  Run();
  // Four beats are overdue by now, yet the first running frame announces just beat 1; the backlog
  // is not fired in one burst.
  StepAt(2.0f);
  EXPECT_EQ(beats, before + 1) << "one beat per frame once the clock runs again";
}

INSTANTIATE_TEST_SUITE_P(States, ConductorFrozenTest,
                         ::testing::Values(FrozenCase{"Paused", true, false},
                                           FrozenCase{"CountingDown", false, true},
                                           FrozenCase{"Both", true, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(ConductorTest, TutorialPanelDoesNotHoldARunningClock) {
  state->SetTutorialBool(true);
  StepAt(0.0f);
  StepAt(0.5f);
  EXPECT_EQ(beats, 2);
}

TEST_F(ConductorTest, SmoothingMovesHalfwayToEachReportAndRunsOnWithFrameTime) {
  conductor->ToggleFixTrackPosition(true);
  // The estimate starts at 0, so a first report of 1.96 s in a frame of no length puts it at 0.98 s.
  StepAt(1.96f, 0.0f);
  ASSERT_NEAR(conductor->FixTrackPosition(), 0.98f, 1e-6f);
  // The first frame brings a changed report and lands halfway: (0.98 + 1.00) / 2 = 0.99, with no
  // frame time added. The next two repeat 1.00, so the estimate runs on by 0.016 each, to 1.006
  // and 1.022, past the report itself.
  const float expected[] = {0.99f, 1.006f, 1.022f};
  for (float e : expected) {
    StepAt(1.00f, 0.016f);
    EXPECT_NEAR(conductor->FixTrackPosition(), e, 1e-5f);
  }
}

TEST_F(ConductorTest, SmoothingOffHandsOutTheRawTimeButKeepsTheEstimateCurrent) {
  conductor->ToggleFixTrackPosition(false);
  for (float t : {0.0f, 0.02f, 0.02f, 0.05f, 0.11f}) {
    StepAt(t, 0.02f);
    EXPECT_FLOAT_EQ(conductor->FixTrackPosition(), t);
  }
  // Switched on mid-run the estimate continues from where it has been running, not from 0.
  conductor->ToggleFixTrackPosition(true);
  // By the rule of the previous test the estimate stands near 0.08 after the loop, and this
  // repeated report adds the 0.02 s frame, giving about 0.1. The bounds leave room on both sides.
  StepAt(0.11f, 0.02f);
  EXPECT_GT(conductor->FixTrackPosition(), 0.05f);
  EXPECT_LT(conductor->FixTrackPosition(), 0.15f);
}

// A player's song whose first beat lies 0.73 s into its clip: its grid starts there.
TEST_F(ConductorTest, AGridOriginMovesBeatsJudgingFlightAndBeatCountTogether) {
  // Set before ResetBPM, which derives maxBeats from what remains after the origin: (10.73 - 0.73)
  // / 0.5 = 20.
  conductor->gridOrigin = 0.73f;
  audioManager->trackLength = 10.73f;
  conductor->ResetBPM(120.0f);
  EXPECT_FLOAT_EQ(conductor->maxBeats, 20.0f) << "the music before the first beat holds no beat";
  // On a grid starting at 0 this would be beat 1; with the origin at 0.73 s even beat 0 is still
  // ahead. Beat 1 then falls at 0.73 + 0.5 = 1.23 s.
  StepAt(0.5f);
  EXPECT_EQ(beats, 0) << "no beat before the first one";
  StepAt(0.73f);
  EXPECT_EQ(beats, 1);
  StepAt(1.22f);
  EXPECT_EQ(beats, 1);
  StepAt(1.23f);
  EXPECT_EQ(beats, 2);
  audioManager->trackPosition = 0.73f + 3.95f * 0.5f;
  EXPECT_NEAR(conductor->GetPercentBetweenBeats(), 0.05f, 1e-4f);
  // The percentage is an unsigned distance in beats, the offset a signed time in seconds: 3.95 is
  // 0.05 beat before beat 4, and -0.05 times 0.5 s gives -0.025. Negative means early.
  EXPECT_NEAR(conductor->GetSignedOffsetFromBeat(), -0.025f, 1e-4f) << "a twentieth of a beat early";
  audioManager->trackPosition = 0.73f + 3.5f * 0.5f;
  EXPECT_NEAR(conductor->GetPercentBetweenBeats(), 0.5f, 1e-4f);
  conductor->lastBeat = 1.0f;
  // The path starts at beat 1, which lies at 0.73 + 0.5 s. Progress is taken from the drawn time,
  // so the trackPosition assigned above does not enter the formula.
  EXPECT_NEAR(conductor->GetPercentOfPath(), (conductor->FixTrackPosition() - 0.73f - 0.5f) / 0.5f, 1e-5f);
}

struct MaxBeatsCase {
  float beatsOfMusic;
  float expected;
};

// Derives from the plain playfield because the length must be set before the tempo reset, and no
// running clock or beat counter is needed.
class MaxBeatsTest : public PlayfieldFixture, public ::testing::WithParamInterface<MaxBeatsCase> {};

TEST_P(MaxBeatsTest, RoundsToTheNearestWholeBeatWithHalvesToEven) {
  Build();
  Activate();
  audioManager->trackLength = GetParam().beatsOfMusic * 0.5f;  // 120 bpm
  conductor->ResetBPM(120.0f);
  EXPECT_FLOAT_EQ(conductor->maxBeats, GetParam().expected);
}

// 92.5 goes down to 92 but 93.5 up to 94, so ties go to the even neighbour; rounding halves
// upwards would give 93 for the first. The values just beside 92.5 show that the rule touches
// exact halves alone.
INSTANTIATE_TEST_SUITE_P(Lengths, MaxBeatsTest,
                         ::testing::Values(MaxBeatsCase{92.5f, 92.0f}, MaxBeatsCase{93.5f, 94.0f},
                                           MaxBeatsCase{92.49f, 92.0f}, MaxBeatsCase{92.51f, 93.0f},
                                           MaxBeatsCase{0.5f, 0.0f}, MaxBeatsCase{1.5f, 2.0f}));

TEST_F(ConductorTest, ResetBpmUsesTheNewClipsLength) {
  // The clip is changed first because ResetBPM reads the track length at the moment it is called.
  audioManager->ChangeTrack(SilentClip(16.0f));
  conductor->ResetBPM(60.0f);
  EXPECT_FLOAT_EQ(conductor->Bpm(), 60.0f);
  EXPECT_FLOAT_EQ(conductor->Crotchet(), 1.0f);
  EXPECT_FLOAT_EQ(conductor->maxBeats, 8.0f) << "16 beats at 120 bpm last 8 s, 8 beats at 60";
}

struct DistanceCase {
  float beats;
  float expected;
  bool inWindow;
};

class PercentBetweenBeatsTest : public ConductorTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(PercentBetweenBeatsTest, MeasuresAgainstTheNearestWholeBeat) {
  audioManager->trackPosition = GetParam().beats * conductor->Crotchet();
  EXPECT_NEAR(conductor->GetPercentBetweenBeats(), GetParam().expected, 1e-5f);
  EXPECT_EQ(conductor->BallIsInAudioHitbox(), GetParam().inWindow);
}

// The window ends at a tenth of a beat on both sides: 4.1 is inside, 4.11 and 3.89 are out.
// Halfway between beats, at 4.5, the distance reaches its maximum of 0.5.
INSTANTIATE_TEST_SUITE_P(Moments, PercentBetweenBeatsTest,
                         ::testing::Values(DistanceCase{3.95f, 0.05f, true},
                                           DistanceCase{3.85f, 0.15f, false}, DistanceCase{4.0f, 0.0f, true},
                                           DistanceCase{4.05f, 0.05f, true}, DistanceCase{4.1f, 0.1f, true},
                                           DistanceCase{4.11f, 0.11f, false},
                                           DistanceCase{3.89f, 0.11f, false}, DistanceCase{4.5f, 0.5f, false},
                                           DistanceCase{0.0f, 0.0f, true}));

TEST_F(ConductorTest, JudgesTheRawTimeNotTheSmoothedOne) {
  conductor->ToggleFixTrackPosition(true);
  StepAt(0.0f);
  StepAt(2.0f);  // the estimate lags far behind this jump
  // The jump moves the estimate about halfway, to roughly 1 s, while the raw 2.0 s is exactly beat
  // 4. The distance of 0 must come from the raw time.
  ASSERT_LT(conductor->FixTrackPosition(), 1.5f);
  EXPECT_NEAR(conductor->GetPercentBetweenBeats(), 0.0f, 1e-6f);
}

TEST_F(ConductorTest, PathProgressIsNotClamped) {
  conductor->lastBeat = 4.0f;
  conductor->lastBeatSecond = 5.0f;
  struct {
    float time, first, second;
  } cases[] = {{1.75f, -0.5f, -1.5f}, {2.0f, 0.0f, -1.0f}, {2.25f, 0.5f, -0.5f}, {3.0f, 2.0f, 1.0f}};
  // Progress is the time in beats minus the ball's last beat: 1.75 s is 3.5 beats, so -0.5 from
  // beat 4 and -1.5 from beat 5. At 3.0 s it reaches 2, so callers must cope with values below 0
  // and above 1.
  for (const auto& c : cases) {
    StepAt(c.time);
    EXPECT_FLOAT_EQ(conductor->GetPercentOfPath(), c.first) << c.time;
    EXPECT_FLOAT_EQ(conductor->GetPercentOfPathSecond(), c.second) << c.time;
  }
}

TEST_F(ConductorTest, RestartAudioRewindsTheCountersAndTheDrawnTimeButLeavesTheTempo) {
  for (float t : {0.0f, 0.5f, 1.0f, 1.5f}) StepAt(t);
  conductor->lastBeat = 3.0f;
  conductor->lastBeatSecond = 2.0f;
  const float drawn = conductor->FixTrackPosition();
  const float maxBeats = conductor->maxBeats;
  ASSERT_GT(drawn, 0.0f);
  conductor->RestartAudio();
  // Back at 0, so beat 0 will be announced again when the clock next runs.
  EXPECT_FLOAT_EQ(conductor->nextTrueBeat, 0.0f);
  EXPECT_FLOAT_EQ(conductor->lastBeat, 0.0f);
  EXPECT_FLOAT_EQ(conductor->lastBeatSecond, 0.0f);
  EXPECT_FLOAT_EQ(conductor->lastFrameTrackPosition, 0.0f);
  // The countdown's last frame places the balls before the clock runs again; the old run's time
  // would throw them off the table.
  EXPECT_FLOAT_EQ(conductor->FixTrackPosition(), 0.0f);
  EXPECT_FLOAT_EQ(conductor->Bpm(), kBpm);
  EXPECT_FLOAT_EQ(conductor->maxBeats, maxBeats);
  EXPECT_EQ(audioManager->TrackState(), EnumTrackState::Stopped);
  // The first running frame overwrites the drawn time from the rewound clock.
  StepAt(0.0f);
  EXPECT_FLOAT_EQ(conductor->FixTrackPosition(), 0.0f);
}

TEST_F(ConductorTest, SetLastBeatToIdealTakesTheBeatAnnouncedLast) {
  // Steps exactly onto beats 0 to 7, one per frame, so no backlog builds up. nextTrueBeat is then
  // 8, and the beat announced last, 7, is what both balls receive.
  for (int b = 0; b <= 7; ++b) StepAt(static_cast<float>(b) * 0.5f);
  ASSERT_EQ(beats, 8);
  conductor->SetLastBeatToIdeal();
  EXPECT_FLOAT_EQ(conductor->lastBeat, 7.0f);
  EXPECT_FLOAT_EQ(conductor->lastBeatSecond, 7.0f);
}

TEST(RoundHalfToEvenTest, Cases) {
  struct {
    float v, r;
  } cases[] = {{92.5f, 92},  {93.5f, 94},  {0.5f, 0},  {1.5f, 2},
               {2.4999f, 2}, {2.5001f, 3}, {-0.5f, 0}, {-1.5f, -2}};
  // The near misses on either side of 2.5 round normally. -0.5 may come back as negative zero,
  // which still compares equal to 0, and -1.5 goes to -2 because ties go to the even number, not
  // towards zero.
  for (const auto& c : cases) EXPECT_EQ(RoundHalfToEven(c.v), c.r) << c.v;
}

}  // namespace
}  // namespace tt::game::testing
