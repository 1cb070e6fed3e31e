/*
 * Feeds TrimWord synthetic words, a 440 Hz tone between stretches of faint hiss, and checks where
 * it cuts, how loud the result is and what it refuses. The lengths of the parts are known exactly,
 * so the bounds follow from them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tools/voice/Voice.h"

namespace {

using tt::music::RenderError;
using tt::music::StereoAudio;

// Quiet hiss, a tone burst, quiet hiss: what the synthesiser hands over around a word.
StereoAudio Word(double silenceBefore, double tone, double silenceAfter, float hiss = 0.001f) {
  StereoAudio a;
  a.sampleRate = 22050;
  // Reads the rate through the reference, so sampleRate must be set first; 0.2 s gives 4410
  // samples.
  const auto n = [&](double s) { return static_cast<std::size_t>(s * a.sampleRate); };
  for (std::size_t i = 0; i < n(silenceBefore); ++i) a.left.push_back(i % 2 ? hiss : -hiss);
  for (std::size_t i = 0; i < n(tone); ++i)
    a.left.push_back(0.3f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / a.sampleRate)));
  for (std::size_t i = 0; i < n(silenceAfter); ++i) a.left.push_back(i % 2 ? hiss : -hiss);
  a.right = a.left;
  return a;
}

TEST(TrimWordTest, TheWordStartsAtOnceAndEndsSoonAfterItsLastSound) {
  const StereoAudio out = tt::voice::TrimWord(Word(0.3, 0.2, 0.5));
  const double seconds = static_cast<double>(out.Frames()) / out.sampleRate;
  // The tone and at most the lead and tail kept around it.
  EXPECT_GT(seconds, 0.19);
  // 0.246 s in all, out of an input of 1 s.
  EXPECT_LT(seconds, 0.2 + 0.004 + 0.04 + 0.002);
  // The threshold lies between hiss and tone, before and after the gain.
  std::size_t firstLoud = 0;
  while (firstLoud < out.Frames() && std::fabs(out.left[firstLoud]) < 0.05f) ++firstLoud;
  EXPECT_LT(static_cast<double>(firstLoud) / out.sampleRate, 0.01) << "the word must start at once";
  EXPECT_EQ(out.left.front(), 0.0f) << "the cut start ramps in from silence";
  EXPECT_NEAR(out.left.back(), 0.0f, 1e-6f) << "the cut end ramps out to silence";
}

TEST(TrimWordTest, BringsThePeakToTheSetLevel) {
  // The tone goes in at 0.3, so reaching 0.5 takes real amplification.
  float peak = 0.0f;
  for (float s : tt::voice::TrimWord(Word(0.1, 0.2, 0.1)).left) peak = std::max(peak, std::fabs(s));
  EXPECT_NEAR(peak, 0.5f, 0.01f);
}

// Covers both samples that are all zero and no samples at all.
TEST(TrimWordTest, ASilentRenderingIsAnError) {
  StereoAudio silent;
  silent.left.assign(1000, 0.0f);
  silent.right = silent.left;
  EXPECT_THROW(tt::voice::TrimWord(silent), RenderError);
  EXPECT_THROW(tt::voice::TrimWord(StereoAudio{}), RenderError);
}

}  // namespace
