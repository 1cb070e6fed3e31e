// The speaker benchmark's method, on recordings made up here with sounds planted at known offsets
// from the beats of a made-up track: it must find the track where it was put and every sound at the
// offset it was given, through the music and the noise.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "bench/SpeakerTiming.h"

namespace tt::bench {
namespace {

constexpr int kRate = 48000;
constexpr double kBpm = 100.0;

// Chords that change every 0.3 s with a drum-like burst on every beat: music whose own beats could be
// taken for a pong if it were not taken out first.
std::vector<float> Music(double seconds, std::mt19937& random) {
  std::vector<float> m(static_cast<size_t>(seconds * kRate));
  std::uniform_real_distribution<double> pitch(150.0, 900.0);
  std::normal_distribution<double> noise(0.0, 1.0);
  double f1 = pitch(random), f2 = pitch(random);
  const double beat = 60.0 / kBpm;
  for (size_t i = 0; i < m.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (i % static_cast<size_t>(0.3 * kRate) == 0) f1 = pitch(random), f2 = pitch(random);
    const double sinceBeat = std::fmod(t, beat);
    const double drum = sinceBeat < 0.05 ? 0.4 * noise(random) * (1.0 - sinceBeat / 0.05) : 0.0;
    m[i] = static_cast<float>(0.2 * std::sin(2 * M_PI * f1 * t) + 0.15 * std::sin(2 * M_PI * f2 * t) + drum);
  }
  return m;
}

std::vector<float> Ping(double hz, double seconds) {
  std::vector<float> p(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < p.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    p[i] = static_cast<float>(std::sin(2 * M_PI * hz * t) * std::exp(-t / (seconds / 4)));
  }
  return p;
}

std::vector<float> Chirp(double from, double to, double seconds) {
  std::vector<float> c(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < c.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double phase = 2 * M_PI * (from * t + (to - from) * t * t / (2 * seconds));
    c[i] = static_cast<float>(0.8 * std::sin(phase) * std::sin(M_PI * t / seconds));
  }
  return c;
}

void Add(std::vector<float>& into, const std::vector<float>& what, long at, float gain) {
  for (size_t j = 0; j < what.size() && static_cast<size_t>(at) + j < into.size(); ++j)
    into[static_cast<size_t>(at) + j] += gain * what[j];
}

// Planted offsets, in whole samples so the truth is exact: spread over -40..+90 ms like the late
// sounds the benchmark has to see, countdown included.
long PlantedOffset(int beat) { return static_cast<long>(((beat * 37 + 100) % 131) - 40) * kRate / 1000; }
long VoiceOffset(int beat) { return static_cast<long>(((beat * 13 + 50) % 71) - 10) * kRate / 1000; }

TEST(SpeakerTimingMethod, FindsTheMusicAndEveryPlantedSoundAtItsOffset) {
  std::mt19937 random(7);
  Signal track{Music(20.0, random), kRate};
  const std::vector<float> pong = Ping(1400.0, 0.08);
  const std::vector<std::vector<float>> voices = {Chirp(300, 900, 0.3), Chirp(900, 250, 0.3), Chirp(500, 520, 0.3)};
  const long musicStart = static_cast<long>(2.345 * kRate);
  Signal recording{std::vector<float>(static_cast<size_t>(16.0 * kRate), 0.0f), kRate};
  Add(recording.samples, track.samples, musicStart, 0.7f);
  const double beatFrames = 60.0 / kBpm * kRate;
  int pongs = 0, spoken = 0;
  for (int k = -3; k < 20; ++k) {
    const long beat = musicStart + std::lround(k * beatFrames);
    Add(recording.samples, pong, beat + PlantedOffset(k), 0.5f);
    ++pongs;
    if (k > 0 && k % 2 == 1) {
      Add(recording.samples, voices[static_cast<size_t>(k % 3)], beat + VoiceOffset(k), 0.4f);
      ++spoken;
    }
  }
  std::normal_distribution<double> hiss(0.0, 0.002);
  for (float& v : recording.samples) v += static_cast<float>(hiss(random));

  const Analysis a = Analyse(recording, track, kBpm, pong, voices);
  ASSERT_EQ(a.musicStart, musicStart);
  ASSERT_EQ(static_cast<int>(a.pongs.size()), pongs);
  for (const Heard& h : a.pongs)
    EXPECT_NEAR(h.offsetMs, PlantedOffset(h.beat) * 1000.0 / kRate, 0.05) << "pong of beat " << h.beat;
  ASSERT_EQ(static_cast<int>(a.voices.size()), spoken);
  for (const Heard& h : a.voices) {
    EXPECT_EQ(h.beat % 2, 1);
    EXPECT_EQ(h.which, h.beat % 3) << "beat " << h.beat;
    EXPECT_NEAR(h.offsetMs, VoiceOffset(h.beat) * 1000.0 / kRate, 0.05) << "voice of beat " << h.beat;
  }
  const Stats s = Summarise(a.pongs);
  EXPECT_EQ(s.count, pongs);
  double worst = 0.0;
  for (int k = -3; k < 20; ++k) worst = std::max(worst, std::abs(PlantedOffset(k) * 1000.0 / kRate));
  EXPECT_NEAR(s.worst, worst, 0.05);
}

// A recording without the music (the track never played) is not taken for one.
TEST(SpeakerTimingMethod, NoMusicNoBeats) {
  std::mt19937 random(3);
  Signal track{Music(10.0, random), kRate};
  Signal recording{std::vector<float>(static_cast<size_t>(8.0 * kRate), 0.0f), kRate};
  std::normal_distribution<double> hiss(0.0, 0.01);
  for (float& v : recording.samples) v += static_cast<float>(hiss(random));
  const Analysis a = Analyse(recording, track, kBpm, Ping(1400.0, 0.08), {});
  EXPECT_LT(a.musicStart, 0);
  EXPECT_TRUE(a.pongs.empty());
}

}  // namespace
}  // namespace tt::bench
