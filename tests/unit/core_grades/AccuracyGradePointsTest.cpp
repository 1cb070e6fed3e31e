/*
 * Checks how single hits become a grade, a running accuracy, an overall grade and finally points,
 * and which word is shown for the overall grade. Each hit is first turned into a fixed credit for
 * its grade; the mean of the credits gives the overall grade and enters the points along with
 * tempo, track length, pitch and game mode. The fixtures build on one scene holding a manager with
 * known thresholds, and the points tests add the track, mode and pitch it reads. Points depend on
 * hits added beforehand, so those tests call AddToAccuracy before GetOverallPoints.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"
#include "game/content/Records.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/PitchManager.h"
#include "game/modes/GameModeManager.h"
#include "game/persistence/SaveData.h"
#include "game/presentation/GradeUI.h"

namespace tt::game {
namespace {

// Thresholds far enough apart that each credit can be told from the others and from 1 and 0.5.
class GradesTest : public ::testing::Test {
 protected:
  GradesTest() {
    manager_ = scene_.CreateGameObject("Accuracy")->AddComponent<AccuracyGradePointsManager>();
    manager_->perfectAccuracy = 0.98f;
    manager_->greatAccuracy = 0.95f;
    manager_->goodAccuracy = 0.92f;
    manager_->retryHitAccuracy = 0.5f;
    scene_.Activate();
  }

  // Holds the objects behind the raw component pointers, here and in the derived fixtures.
  Scene scene_{"test", 1};
  AccuracyGradePointsManager* manager_ = nullptr;
};

// The credit is kept apart from the accuracy because the two differ for most hits.
struct BandCase {
  float accuracy;
  EnumHitGrade grade;
  float credit;
};

class BandTest : public GradesTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandTest, GradesAndCreditsOneHit) {
  const BandCase& c = GetParam();
  EXPECT_EQ(manager_->GradeOf(c.accuracy), c.grade);
  manager_->AddToAccuracy(c.accuracy);
  // With one hit the mean is that hit's credit.
  EXPECT_FLOAT_EQ(manager_->overallAccuracy, c.credit);
}

// A grade below Perfect is credited with the threshold it failed to reach: Great earns 0.98 and
// Good 0.95. A retry hit earns retryHitAccuracy however poor it was, even at 0. The inputs sit on
// each threshold and just under it.
INSTANTIATE_TEST_SUITE_P(
    Bands, BandTest,
    ::testing::Values(BandCase{1.0f, EnumHitGrade::Perfect, 1.0f},
                      BandCase{0.98f, EnumHitGrade::Perfect, 1.0f},  // a threshold takes the higher grade
                      BandCase{0.979f, EnumHitGrade::Great, 0.98f},  // credited perfectAccuracy, not 0.979
                      BandCase{0.95f, EnumHitGrade::Great, 0.98f},
                      BandCase{0.949f, EnumHitGrade::Good, 0.95f},  // credited greatAccuracy
                      BandCase{0.92f, EnumHitGrade::Good, 0.95f},
                      BandCase{0.919f, EnumHitGrade::RetryHit, 0.5f},
                      BandCase{0.5f, EnumHitGrade::RetryHit, 0.5f},  // the retry save
                      BandCase{0.0f, EnumHitGrade::RetryHit, 0.5f}));

// The hits are raw accuracies, while the expected mean is taken over their credits.
struct RunCase {
  std::vector<float> hits;
  float overallAccuracy;
  EnumHitGrade overallGrade;
};

class RunTest : public GradesTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunTest, KeepsTheMeanAndTheOverallGrade) {
  for (float hit : GetParam().hits) manager_->AddToAccuracy(hit);
  EXPECT_FLOAT_EQ(manager_->overallAccuracy, GetParam().overallAccuracy);
  EXPECT_EQ(manager_->overallGrade, GetParam().overallGrade);
}

// The overall grade applies the same thresholds to the mean of the credits, so it can beat every
// single hit: two at 0.96 are each Great, but their credits of 0.98 average 0.98, which is
// Perfect. For 0.93 and 0.5 the mean is (0.95 + 0.5) / 2 = 0.725.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunTest,
    ::testing::Values(RunCase{{1.0f, 0.99f, 0.985f}, 1.0f, EnumHitGrade::Perfect},
                      RunCase{{1.0f, 0.5f}, 0.75f, EnumHitGrade::Good},
                      // 1 and 0.98: mean 0.99, above perfectAccuracy although one hit was only Great.
                      RunCase{{1.0f, 0.96f}, 0.99f, EnumHitGrade::Perfect},
                      RunCase{{0.96f, 0.96f}, 0.98f, EnumHitGrade::Perfect},
                      RunCase{{0.93f, 0.93f}, 0.95f, EnumHitGrade::Great},
                      RunCase{{0.93f, 0.5f}, 0.725f, EnumHitGrade::Good},
                      // Never RetryHit, even when every hit was one.
                      RunCase{{0.5f, 0.5f, 0.5f}, 0.5f, EnumHitGrade::Good}));

TEST_F(GradesTest, ResetStartsANewMeanButKeepsTheGradeUntilTheNextHit) {
  manager_->AddToAccuracy(0.5f);
  manager_->AddToAccuracy(0.5f);
  ASSERT_EQ(manager_->overallGrade, EnumHitGrade::Good);
  // A value planted by hand, so that the zero checked below can only come from the reset.
  manager_->overallPoints = 123.0f;

  manager_->ResetAccuracyAndGrade();
  EXPECT_EQ(manager_->overallAccuracy, 0.0f);
  EXPECT_EQ(manager_->overallPoints, 0.0f);
  // The grade is worked out when a hit is added, so the reset leaves the old one standing.
  EXPECT_EQ(manager_->overallGrade, EnumHitGrade::Good);

  // The old hits are gone from the mean: one perfect hit now gives 1, not (0.5 + 0.5 + 1) / 3.
  manager_->AddToAccuracy(1.0f);
  EXPECT_FLOAT_EQ(manager_->overallAccuracy, 1.0f);
  EXPECT_EQ(manager_->overallGrade, EnumHitGrade::Perfect);
}

// Grading raises an event for whoever shows the label. The count must not depend on anyone
// listening.
TEST_F(GradesTest, HitsWithoutAGradeLabelAreStillCounted) {
  ASSERT_FALSE(manager_->OnGraded.HasHandlers());
  manager_->AddToAccuracy(1.0f);
  EXPECT_FLOAT_EQ(manager_->overallAccuracy, 1.0f);
}

// A scene wired the way the main scene wires the points' sources.
class PointsTest : public GradesTest {
 protected:
  PointsTest() {
    pitch_ = scene_.CreateGameObject("Pitch")->AddComponent<PitchManager>();
    modes_ = scene_.CreateGameObject("Modes")->AddComponent<GameModeManager>();
    modes_->gameMode = &mode_;
    container_.currentTrack = &track_;
    manager_->tracksContainer = &container_;
    // Points at the mode manager's field, not at the mode itself, so the accuracy manager sees a
    // later change of mode, including a change to null.
    manager_->runMode = &modes_->gameMode;
    manager_->pitchManager = pitch_;
  }

  // A silent clip of exactly that many seconds.
  void Track(float bpm, int seconds) {
    // At 1000 mono samples per second a whole number of seconds is a whole number of samples,
    // 60000 for a minute, so the clip's length has no rounding in it.
    constexpr int kRate = 1000;
    track_.bpm = bpm;
    track_.clip =
        AudioClip::FromSamples("silence", std::vector<float>(static_cast<size_t>(seconds * kRate)), 1, kRate);
  }

  TrackSO track_;
  TracksContainerSO container_;
  GameModeSO mode_;
  PitchManager* pitch_ = nullptr;
  GameModeManager* modes_ = nullptr;
};

// Mode and pitch are left at their defaults, which add no factor of their own.
TEST_F(PointsTest, AMinuteAtOneHundredBeatsPerMinute) {
  Track(100.0f, 60);
  manager_->AddToAccuracy(1.0f);
  const float points = manager_->GetOverallPoints();
  // 100^2.7 * 60^0.5
  EXPECT_NEAR(points, 1945700.0f, 100.0f);
  // A number equal to its own ceiling is whole: the points are rounded up.
  EXPECT_EQ(points, std::ceil(points));
  EXPECT_EQ(manager_->overallPoints, points);
}

TEST_F(PointsTest, AccuracyEntersAsItsSquareRoot) {
  Track(100.0f, 60);
  manager_->AddToAccuracy(1.0f);
  const float full = manager_->GetOverallPoints();
  // 31 perfect returns and 19 retry saves: (31 + 19 * 0.5) / 50 = 0.81, whose root is 0.9.
  manager_->ResetAccuracyAndGrade();
  for (int i = 0; i < 31; ++i) manager_->AddToAccuracy(1.0f);
  for (int i = 0; i < 19; ++i) manager_->AddToAccuracy(manager_->retryHitAccuracy);
  ASSERT_FLOAT_EQ(manager_->overallAccuracy, 0.81f);
  // Both totals are rounded up separately, so 0.9 of one need not equal the other exactly.
  EXPECT_NEAR(manager_->GetOverallPoints(), 0.9f * full, 2.0f);
}

// Doubling the length from 60 s to 120 s multiplies the points by the square root of 2, about
// 1.41, not by 2.
TEST_F(PointsTest, LongTracksKeepTheTempoExponentButNotTheLengthFactor) {
  Track(100.0f, 120);
  manager_->AddToAccuracy(1.0f);
  // Exponent 2.7 as for one minute, length factor 120^0.5.
  const double expected = std::pow(100.0, 2.7) * std::sqrt(120.0);
  EXPECT_NEAR(manager_->GetOverallPoints(), expected, expected * 1e-5);
}

// At 30 s the tempo exponent is 2.6 instead of 2.7, while the length exponent is 0.6 instead of
// 0.5.
TEST_F(PointsTest, ShortTracksHaveASmallerTempoExponent) {
  Track(120.0f, 30);
  manager_->AddToAccuracy(1.0f);
  const double expected = std::pow(120.0, 2.6) * std::pow(30.0, 0.6);
  EXPECT_NEAR(manager_->GetOverallPoints(), expected, expected * 1e-5);
}

// A pitch of 1.5 acts in two places: 100 bpm counts as 150, and the length exponent is 0.75 where
// the unpitched minute has 0.5. The mode's multiplier is a plain factor on the result.
TEST_F(PointsTest, PitchAndModeMultiplyIn) {
  Track(100.0f, 60);
  manager_->AddToAccuracy(1.0f);
  mode_.pointsMultiplier = 2.0f;
  pitch_->pitch = 1.5f;
  // The pitch raises the tempo everywhere it counts: 150^2.7 * 60^0.75, times the multiplier.
  const double expected = 2.0 * std::pow(150.0, 2.7) * std::pow(60.0, 0.75);
  EXPECT_NEAR(manager_->GetOverallPoints(), expected, expected * 1e-5);
}

// Track, mode and pitch are all in place here, so the zero comes from the lack of hits alone.
TEST_F(PointsTest, NoGradedHitGivesNoPoints) {
  Track(100.0f, 60);
  EXPECT_EQ(manager_->GetOverallPoints(), 0.0f);
  EXPECT_EQ(manager_->overallPoints, 0.0f);
}

TEST_F(PointsTest, AMissingSourceGivesNoPointsInsteadOfACrash) {
  Track(100.0f, 60);
  manager_->AddToAccuracy(1.0f);
  // A stale score that the failed calculation has to overwrite, not merely leave out of its return
  // value.
  manager_->overallPoints = 5.0f;
  container_.currentTrack = nullptr;
  EXPECT_EQ(manager_->GetOverallPoints(), 0.0f);
  EXPECT_EQ(manager_->overallPoints, 0.0f);
  // The track is put back so that the missing mode is the only reason for the second zero.
  container_.currentTrack = &track_;
  modes_->gameMode = nullptr;
  EXPECT_EQ(manager_->GetOverallPoints(), 0.0f);
}

class OverallWordTest : public GradesTest {
 protected:
  OverallWordTest() {
    ui_ = scene_.CreateGameObject("Grade")->AddComponent<GradeUI>();
    perfect_.english = "Perfect!";
    perfect_.german = "Perfekt!";
    great_.english = "Great!";
    great_.german = "Toll!";
    good_.english = "Good";  // no German word: English stands in
    ui_->perfectOverall = &perfect_;
    ui_->greatOverall = &great_;
    ui_->goodOverall = &good_;
  }
  // The language lives in the shared save data, so the value found at the start is put back for
  // later tests.
  ~OverallWordTest() override { SaveData::current().language = savedLanguage_; }

  // Initialised before the constructor body and the test run, so it holds the language from before
  // any change.
  int32_t savedLanguage_ = SaveData::current().language;
  TextSO perfect_, great_, good_;
  GradeUI* ui_ = nullptr;
};

TEST_F(OverallWordTest, NamesTheGradeInTheSavedLanguage) {
  struct Case {
    EnumLanguages language;
    EnumHitGrade grade;
    const char* word;
  };
  // RetryHit has no overall word of its own and shares Good's, in line with an overall grade that
  // never falls below Good.
  const Case cases[] = {
      {EnumLanguages::English, EnumHitGrade::Perfect, "Perfect!"},
      {EnumLanguages::English, EnumHitGrade::Great, "Great!"},
      {EnumLanguages::English, EnumHitGrade::Good, "Good"},
      {EnumLanguages::English, EnumHitGrade::RetryHit, "Good"},
      {EnumLanguages::German, EnumHitGrade::Perfect, "Perfekt!"},
      {EnumLanguages::German, EnumHitGrade::Great, "Toll!"},
      {EnumLanguages::German, EnumHitGrade::Good, "Good"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.grade));
    // Set anew for each case on the same GradeUI, so the word has to follow the language saved at
    // the time of the call.
    SaveData::current().language = static_cast<int32_t>(c.language);
    EXPECT_EQ(ui_->GradeEnumOverallToString(c.grade), c.word);
  }
}

}  // namespace
}  // namespace tt::game
