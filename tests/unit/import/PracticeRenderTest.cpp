// A song rendered at a practice speed keeps its beat grid, stretched exactly.
#include "game/import/analysis/PracticeRender.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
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
  // Each progress call overwrites this, so the check below sees the final figure, which must be
  // exactly 1.0.
  double last = 0.0;
  ASSERT_TRUE(RenderAtPracticeSpeed(source, target, percent, [&](double d) { last = d; }, &error)) << error;
  EXPECT_DOUBLE_EQ(last, 1.0);
  const SongAnalysisOutcome slow = AnalyseSongFile(target);
  ASSERT_TRUE(slow.song) << slow.refusal;
  // At 50 percent the factor is 0.5: 141.2 BPM becomes 70.6, the first beat moves from 0.73 s to
  // 1.46 s, and the length grows from 24.73 s to 49.46 s.
  const double factor = percent / 100.0;
  EXPECT_NEAR(slow.song->bpm, 141.2 * factor, 0.2);
  EXPECT_NEAR(slow.song->firstBeatSeconds, 0.73 / factor, 0.010);
  EXPECT_NEAR(slow.song->lengthSeconds, 24.73 / factor, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PracticeRender, ::testing::Values(50, 75, 95));

// Slower, not lower: a 440 Hz tone rendered at half speed is still 440 Hz (counted by its rising
// zero crossings over the middle of the file).
TEST(PracticeRenderPitch, IsKept) {
  std::vector<float> tone(44100 * 12);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / 44100.0));
  const fs::path source = Scratch("tone.wav"), target = Scratch("tone_50.wav");
  WriteMono(source, tone);
  std::string error;
  ASSERT_TRUE(RenderAtPracticeSpeed(source, target, 50, {}, &error)) << error;
  SF_INFO info{};
  SNDFILE* f = sf_open(target.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  // sf_readf_float counts in frames but fills one float per channel, so the buffer needs frames
  // times channels.
  std::vector<float> out(static_cast<size_t>(info.frames * info.channels));
  sf_readf_float(f, out.data(), info.frames);
  sf_close(f);
  EXPECT_NEAR(static_cast<double>(info.frames) / info.samplerate, 24.0, 0.05);
  // The middle half leaves out the start and end of the render. For 24 s it runs from 6 s to 18 s,
  // where 440 Hz gives about 5280 crossings, and the 2 Hz tolerance allows about 24 either way.
  const size_t from = static_cast<size_t>(info.frames / 4), to = static_cast<size_t>(3 * info.frames / 4);
  int crossings = 0;
  // Starts one past `from` because each step looks back a frame. Multiplying by the channel count
  // stays on the first channel of the interleaved samples.
  for (size_t i = from + 1; i < to; ++i)
    crossings += out[(i - 1) * info.channels] < 0.0f && out[i * info.channels] >= 0.0f;
  const double hz = crossings / (static_cast<double>(to - from) / info.samplerate);
  EXPECT_NEAR(hz, 440.0, 2.0);
}

TEST(PracticeRenderRefuses, SpeedsOffTheStepsAndUnreadableSources) {
  std::string error;
  // The error text must blame the source, so the missing file is what stops this call.
  EXPECT_FALSE(RenderAtPracticeSpeed("/nonexistent.flac", Scratch("x.wav"), 80, {}, &error));
  EXPECT_THAT(error, ::testing::HasSubstr("cannot read"));
  for (int bad : {45, 77, 105, 0})
    EXPECT_FALSE(RenderAtPracticeSpeed("/nonexistent.flac", Scratch("x.wav"), bad, {}, &error)) << bad;
  // A refused render must leave no target file behind.
  EXPECT_FALSE(fs::exists(Scratch("x.wav")));
}

}  // namespace
}  // namespace tt::game
