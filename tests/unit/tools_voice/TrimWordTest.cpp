/*
 * Feeds synthetic words, a 440 Hz tone between stretches of hiss, to the trimming and fitting of
 * the voice tools and measures the length, peak, edges and pitch of what comes back. The fitting
 * test starts from trimmed audio, so it leans on the trimming too. The last test needs files
 * instead: it reads the built hints and holds their lengths against the fastest tempo in the track
 * list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "tools/music/AudioFile.h"
#include "tools/music/Recipe.h"
#include "tools/voice/Voice.h"

namespace {

using tt::music::RenderError;
using tt::music::StereoAudio;

// Quiet hiss, a tone burst, quiet hiss: what the synthesiser hands over around a word.
StereoAudio Word(double silenceBefore, double tone, double silenceAfter, float hiss = 0.001f) {
  StereoAudio a;
  a.sampleRate = 22050;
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
  // 0.246 s at most out of the 1.0 s fed in, so nearly all of the hiss has to go.
  EXPECT_LT(seconds, 0.2 + 0.004 + 0.04 + 0.002);
  // Hiss cannot reach 0.05: even raised with the tone from 0.3 to 0.5 it stays near 0.0017. With
  // no loud frame the count ends at the full length, which fails the 10 ms check as well.
  std::size_t firstLoud = 0;
  while (firstLoud < out.Frames() && std::fabs(out.left[firstLoud]) < 0.05f) ++firstLoud;
  EXPECT_LT(static_cast<double>(firstLoud) / out.sampleRate, 0.01) << "the word must start at once";
  EXPECT_EQ(out.left.front(), 0.0f) << "the cut start ramps in from silence";
  EXPECT_NEAR(out.left.back(), 0.0f, 1e-6f) << "the cut end ramps out to silence";
}

TEST(TrimWordTest, BringsThePeakToTheSetLevel) {
  float peak = 0.0f;
  for (float s : tt::voice::TrimWord(Word(0.1, 0.2, 0.1)).left) peak = std::max(peak, std::fabs(s));
  // The tone goes in at 0.3, so this needs a gain of about 1.67.
  EXPECT_NEAR(peak, 0.5f, 0.01f);
}

TEST(TrimWordTest, ASilentRenderingIsAnError) {
  StereoAudio silent;
  silent.left.assign(1000, 0.0f);
  silent.right = silent.left;
  EXPECT_THROW(tt::voice::TrimWord(silent), RenderError);
  EXPECT_THROW(tt::voice::TrimWord(StereoAudio{}), RenderError);
}

}  // namespace

namespace {

// Correlates the stretch between `from` and `to`, in seconds, with a cosine and a sine every 5 Hz
// from 200 to 800; the sum of their squares does not depend on the tone's phase. On a tie the
// lower frequency stays.
double DominantHz(const StereoAudio& a, double from, double to) {
  double best = 0, bestPower = -1;
  for (double hz = 200; hz <= 800; hz += 5) {
    double c = 0, s = 0;
    for (std::size_t i = static_cast<std::size_t>(from * a.sampleRate); i < to * a.sampleRate && i < a.Frames(); ++i) {
      c += a.left[i] * std::cos(2 * M_PI * hz * double(i) / a.sampleRate);
      s += a.left[i] * std::sin(2 * M_PI * hz * double(i) / a.sampleRate);
    }
    if (c * c + s * s > bestPower) {
      bestPower = c * c + s * s;
      best = hz;
    }
  }
  return best;
}

// A word too long for the beat is spoken faster to fit, at its own pitch; a short one is left alone.
TEST(FitWordTest, ALongWordIsSpokenFasterAtItsOwnPitch) {
  const StereoAudio word = tt::voice::TrimWord(Word(0.0, 0.4, 0.0));
  // About twice the speed: plain resampling would get the length right too, but move 440 Hz to
  // about 880.
  const StereoAudio fitted = tt::voice::FitWord(word, 0.2);
  const double seconds = static_cast<double>(fitted.Frames()) / fitted.sampleRate;
  EXPECT_LE(seconds, 0.2);
  EXPECT_GT(seconds, 0.18);
  // The window keeps clear of both ends, and the length check above puts it inside the word.
  EXPECT_NEAR(DominantHz(fitted, 0.02, 0.16), 440, 10) << "the pitch moved";
  float peak = 0;
  for (float v : fitted.left) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.4f) << "the word lost its level";
  EXPECT_NEAR(fitted.left.back(), 0.0f, 1e-3f) << "the end ramps out to silence";

  const StereoAudio shortWord = tt::voice::TrimWord(Word(0.0, 0.1, 0.0));
  EXPECT_EQ(tt::voice::FitWord(shortWord, 0.2).left, shortWord.left);
}

// The built hints: each over before the beat it names on the fastest track (under 60 % of a beat at
// the catalogue's highest tempo) and under 300 ms.
TEST(ShippedHintsTest, EveryHintFitsTheFastestBeat) {
  namespace fs = std::filesystem;
  int fastest = 0;
  for (const tt::music::Recipe& r : tt::music::LoadRecipes(fs::path(TT_SOURCE_DIR) / "assets/audio/tracks.json"))
    fastest = std::max(fastest, r.bpm);
  // With no tempo the division would give infinity and the limit would quietly become 0.3 s.
  ASSERT_GT(fastest, 0);
  // The beat decides above 120 bpm, where 36 / bpm falls under 0.3: 150 bpm gives 0.24 s.
  const double limit = std::min(0.3, 0.6 * 60.0 / fastest);
  for (const char* zone : {"left", "center", "right"}) {
    for (const char* language : {"en", "ru"}) {
      const fs::path file =
          fs::path(TT_BINARY_DIR) / "assets/audio" / (std::string("voice_") + zone + "_" + language + ".ogg");
      ASSERT_TRUE(fs::exists(file)) << file << " is missing: build the tt_voices target first";
      const StereoAudio a = tt::music::ReadAudioFile(file);
      const double seconds = static_cast<double>(a.Frames()) / a.sampleRate;
      EXPECT_LT(seconds, limit) << file.filename() << " lasts " << seconds * 1000 << " ms";
      EXPECT_GT(seconds, 0.08) << file.filename() << " is hardly a word";
    }
  }
}

}  // namespace
