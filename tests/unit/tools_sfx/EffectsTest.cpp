#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>

#include "tools/sfx/Effects.h"

namespace tt::sfx {
namespace {

namespace fs = std::filesystem;
using music::StereoAudio;

const std::map<std::string_view, StereoAudio>& Rendered() {
  static const auto* all = [] {
    auto* m = new std::map<std::string_view, StereoAudio>;
    for (const Effect& e : Effects()) (*m)[e.id] = RenderEffect(e, TT_MUSIC_SOUNDFONT);
    return m;
  }();
  return *all;
}

float Peak(const StereoAudio& a, std::size_t from, std::size_t to) {
  float p = 0;
  for (std::size_t i = from; i < to; ++i) p = std::max({p, std::abs(a.left[i]), std::abs(a.right[i])});
  return p;
}

// Spectral flatness of the loudest part of the clip (geometric over arithmetic mean of the power
// spectrum, 0..1): near 0 for a tone, well above it for noise such as wind.
double ComputeFlatness(const StereoAudio& a) {
  constexpr std::size_t kN = 2048;
  std::size_t best = 0;
  double bestEnergy = -1;
  for (std::size_t start = 0; start + kN <= a.Frames(); start += kN / 4) {
    double e = 0;
    for (std::size_t i = 0; i < kN; ++i) e += a.left[start + i] * a.left[start + i];
    if (e > bestEnergy) bestEnergy = e, best = start;
  }
  double logSum = 0, sum = 0;
  int bins = 0;
  // 200 Hz .. 8 kHz, where both the hits and the wind have their energy.
  for (std::size_t k = 9; k < 342; ++k) {
    std::complex<double> acc = 0;
    for (std::size_t i = 0; i < kN; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kN);
      acc += hann * a.left[best + i] * std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k * i) / kN);
    }
    const double p = std::norm(acc) + 1e-20;
    logSum += std::log(p);
    sum += p;
    ++bins;
  }
  return std::exp(logSum / bins) / (sum / bins);
}

double Flatness(const StereoAudio& a) {
  static std::map<const StereoAudio*, double> known;
  auto it = known.find(&a);
  if (it == known.end()) it = known.emplace(&a, ComputeFlatness(a)).first;
  return it->second;
}

TEST(EffectsTest, TheGameFindsEveryEffectItAsksFor) {
  for (std::string_view id : {"pong", "phew", "countdown", "click", "wind_ready", "wind_blow", "tick", "tick_accent"})
    EXPECT_NE(FindEffect(id), nullptr) << id;
  EXPECT_EQ(FindEffect("Pong"), nullptr);
  EXPECT_EQ(FindEffect(""), nullptr);
}

TEST(EffectsTest, EachClipIsShortSitsAtItsLoudnessAndEndsInSilence) {
  for (const Effect& e : Effects()) {
    SCOPED_TRACE(std::string(e.id));
    const StereoAudio& a = Rendered().at(e.id);
    ASSERT_EQ(a.sampleRate, 48000);
    ASSERT_EQ(a.left.size(), a.right.size());
    EXPECT_EQ(a.Frames(), static_cast<std::size_t>(std::llround(e.length * 48000)));
    EXPECT_LE(e.length, 1.2) << "an effect over a second and a bit muddies the music";

    const float peak = Peak(a, 0, a.Frames());
    EXPECT_LE(peak, kCeiling + 1e-6f);
    // Either the loudness was reached, or the ceiling held it back and the peak sits on it.
    const double loudness = LoudestWindowDb(a);
    if (peak < kCeiling - 1e-3f) {
      EXPECT_NEAR(loudness, e.loudnessDb, 0.1);
    } else {
      EXPECT_LT(loudness, e.loudnessDb);
    }
    EXPECT_GT(loudness, -24.0) << "too quiet to hear over the music";
    // Sound from the first 60 ms: an effect marks the moment it is played.
    EXPECT_GT(Peak(a, 0, 48000 * 60 / 1000), 0.01f);
    // The last millisecond is silence: cutting the clip off never clicks.
    EXPECT_LT(Peak(a, a.Frames() - 48, a.Frames()), 1e-3f);
    EXPECT_EQ(a.left.front(), 0.0f);
  }
}

TEST(EffectsTest, TheMetronomeTicksAreLoudestInTheirFirstTenMilliseconds) {
  // The latency calibration times taps against the start of each tick: a slow attack would be
  // heard late and read as the player's lag.
  for (std::string_view id : {"tick", "tick_accent"}) {
    const StereoAudio& a = Rendered().at(id);
    EXPECT_GE(Peak(a, 0, 480), 0.7f * Peak(a, 0, a.Frames())) << id;
  }
}

TEST(EffectsTest, TheWindIsNoiseWhileHitsAndTheCountdownAreTones) {
  const double blow = Flatness(Rendered().at("wind_blow"));
  for (std::string_view tonal : {"countdown", "phew"}) {
    const double f = Flatness(Rendered().at(tonal));
    EXPECT_GT(blow, 4 * f) << tonal << ": " << f << " against the wind's " << blow;
  }
}

TEST(EffectsTest, TheGustSwellsInRatherThanStartingAtFullStrength) {
  const StereoAudio& a = Rendered().at("wind_blow");
  const std::size_t tenth = 4800;
  EXPECT_LT(Peak(a, 0, tenth), 0.5f * Peak(a, tenth, a.Frames()));
}

TEST(EffectsTest, NoTwoEffectsSoundAlike) {
  // Loudness envelopes in 10 ms steps; two effects whose envelopes and lengths match are one
  // sound under two names.
  auto envelope = [](const StereoAudio& a) {
    std::vector<double> env;
    for (std::size_t s = 0; s + 480 <= a.Frames(); s += 480) env.push_back(Peak(a, s, s + 480));
    return env;
  };
  for (auto i = Rendered().begin(); i != Rendered().end(); ++i) {
    for (auto j = std::next(i); j != Rendered().end(); ++j) {
      auto a = envelope(i->second), b = envelope(j->second);
      const std::size_t n = std::max(a.size(), b.size());
      a.resize(n), b.resize(n);
      double diff = 0, total = 0;
      for (std::size_t k = 0; k < n; ++k) diff += std::abs(a[k] - b[k]), total += a[k] + b[k];
      const double flatA = Flatness(i->second), flatB = Flatness(j->second);
      EXPECT_TRUE(diff / total > 0.2 || std::abs(flatA - flatB) > 0.1 * std::max(flatA, flatB))
          << i->first << " and " << j->first;
    }
  }
}

TEST(EffectsFileTest, TheSameEffectGivesTheSameBytesAndDecodesToItsLength) {
  const fs::path dir = fs::temp_directory_path() / ("tt_sfx_test_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const Effect& pong = *FindEffect("pong");
  RenderEffectFile(pong, TT_MUSIC_SOUNDFONT, dir / "a.ogg");
  RenderEffectFile(pong, TT_MUSIC_SOUNDFONT, dir / "b.ogg");
  auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  EXPECT_FALSE(bytes(dir / "a.ogg").empty());
  EXPECT_EQ(bytes(dir / "a.ogg"), bytes(dir / "b.ogg"));
  EXPECT_FALSE(fs::exists(dir / "a.ogg.partial"));

  SF_INFO info{};
  SNDFILE* f = sf_open((dir / "a.ogg").c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  sf_close(f);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.frames, static_cast<sf_count_t>(std::llround(pong.length * 48000)));
  fs::remove_all(dir);
}

TEST(EffectsErrorTest, BadInputIsRefusedWithAMessage) {
  Effect e = *FindEffect("pong");
  try {
    RenderEffect(e, "/nonexistent/font.sf2");
    ADD_FAILURE() << "a missing SoundFont rendered";
  } catch (const music::RenderError& err) {
    EXPECT_NE(std::string(err.what()).find("/nonexistent/font.sf2"), std::string::npos) << err.what();
  }

  Effect orphan = e;
  orphan.strokes.push_back({0.0, 5, 60, 100, 0.1});  // channel 5 has no instrument
  EXPECT_THROW(RenderEffect(orphan, TT_MUSIC_SOUNDFONT), music::RenderError);

  Effect silent = e;
  silent.strokes.clear();
  EXPECT_THROW(RenderEffect(silent, TT_MUSIC_SOUNDFONT), music::RenderError);

  Effect badFade = e;
  badFade.fadeOut = e.length * 2;
  EXPECT_THROW(RenderEffect(badFade, TT_MUSIC_SOUNDFONT), music::RenderError);
}

}  // namespace
}  // namespace tt::sfx
