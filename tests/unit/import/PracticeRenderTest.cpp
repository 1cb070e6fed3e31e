// A song rendered at a practice speed keeps its beat grid, stretched exactly.
#include "game/import/analysis/PracticeRender.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/unit/import/ImportFixtures.h"

namespace tt::game {
namespace {

namespace fs = std::filesystem;

class PracticeRender : public ::testing::TestWithParam<int> {};

TEST_P(PracticeRender, EveryBeatMovesToItsTimeAtTheSlowerSpeed) {
  const int percent = GetParam();
  const fs::path source = Scratch("practice_source.flac");
  WriteMono(source, Song(24.0, 141.2, 0.0, 0.73), 44100, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  const fs::path target = Scratch("practice_" + std::to_string(percent) + ".wav");
  std::string error;
  double last = 0.0;
  ASSERT_TRUE(RenderAtPracticeSpeed(source, target, percent, [&](double d) { last = d; }, &error)) << error;
  EXPECT_DOUBLE_EQ(last, 1.0);
  const SongAnalysisOutcome slow = AnalyseSongFile(target);
  ASSERT_TRUE(slow.song) << slow.refusal;
  const double factor = percent / 100.0;
  EXPECT_NEAR(slow.song->bpm, 141.2 * factor, 0.2);
  EXPECT_NEAR(slow.song->firstBeatSeconds, 0.73 / factor, 0.010);
  EXPECT_NEAR(slow.song->lengthSeconds, 24.73 / factor, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PracticeRender, ::testing::Values(50, 75, 95));

TEST(PracticeRenderRefuses, SpeedsOffTheStepsAndUnreadableSources) {
  std::string error;
  EXPECT_FALSE(RenderAtPracticeSpeed("/nonexistent.flac", Scratch("x.wav"), 80, {}, &error));
  EXPECT_THAT(error, ::testing::HasSubstr("cannot read"));
  for (int bad : {45, 77, 105, 0})
    EXPECT_FALSE(RenderAtPracticeSpeed("/nonexistent.flac", Scratch("x.wav"), bad, {}, &error)) << bad;
  EXPECT_FALSE(fs::exists(Scratch("x.wav")));
}

}  // namespace
}  // namespace tt::game
