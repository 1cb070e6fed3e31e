#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/PlaybackClock.h"

namespace tt::audio {
namespace {

// A device that mixes a block every `period` seconds of its own clock, which runs `drift` times as
// fast as ours, and a game that polls it every `frame` seconds. The device reports the exact
// position at each block boundary.
struct Device {
  double period, drift = 1.0, rate = 1.0;
  double Truth(double t) const { return t * drift * rate; }
  double Report(double t) const {
    const double blocks = std::floor(t * drift / period + 1e-9);
    return blocks * period * rate;
  }
};

struct RunResult {
  double maxError = 0.0, meanError = 0.0;
  bool monotone = true;
};

RunResult Drive(const Device& d, double frame, double seconds, double reportInterval) {
  PlaybackClock clock;
  clock.Start(0.0, 0.0, d.rate, 1e9, false);
  RunResult run;
  double previous = 0.0, sum = 0.0;
  long lastBlocks = 0, n = 0;
  for (double t = frame; t < seconds; t += frame) {
    const long blocks = static_cast<long>(std::floor(t * d.drift / d.period + 1e-9));
    clock.Report(t, d.Report(t), blocks != lastBlocks, reportInterval);
    lastBlocks = blocks;
    const double p = clock.Position(t);
    if (p < previous) run.monotone = false;
    previous = p;
    if (t > 0.5) {  // after the first reports have pinned the phase down
      const double e = std::abs(p - d.Truth(t));
      run.maxError = std::max(run.maxError, e);
      sum += e;
      ++n;
    }
  }
  run.meanError = n ? sum / n : 0.0;
  return run;
}

TEST(PlaybackClock, BlockReportsAtSixtyFramesGiveTheTruthWithinAMillisecond) {
  struct Case {
    double period, frame, rate;
  } cases[] = {
      {1024.0 / 48000.0, 1.0 / 60.0, 1.0},  // the common case
      {1024.0 / 48000.0, 1.0 / 60.0, 1.5},  // pitched up
      {512.0 / 44100.0, 1.0 / 144.0, 1.0},  // fast display, small blocks
      {2048.0 / 48000.0, 1.0 / 30.0, 0.75},
  };
  for (const Case& c : cases) {
    const Device d{c.period, 1.0, c.rate};
    const RunResult r = Drive(d, c.frame, 20.0, c.period * c.rate / c.rate);
    EXPECT_TRUE(r.monotone);
    EXPECT_LT(r.maxError, 0.001) << "period " << c.period << " frame " << c.frame << " rate " << c.rate;
  }
}

TEST(PlaybackClock, RawBlockReportsAloneWouldBeFarWorse) {
  // The yardstick the estimate is measured against: the report itself lags by up to a block.
  const Device d{1024.0 / 48000.0};
  double worst = 0.0;
  for (double t = 1.0; t < 5.0; t += 1.0 / 60.0) worst = std::max(worst, d.Truth(t) - d.Report(t));
  EXPECT_GT(worst, 0.015);
}

TEST(PlaybackClock, ADriftingDeviceIsFollowedWithoutSteppingBack) {
  for (double drift : {0.995, 1.005}) {
    const Device d{1024.0 / 48000.0, drift};
    const RunResult r = Drive(d, 1.0 / 60.0, 30.0, 1024.0 / 48000.0);
    EXPECT_TRUE(r.monotone) << drift;
    // Without the bounds the error would grow to 0.5% of 30 s = 150 ms.
    EXPECT_LT(r.maxError, 0.025) << drift;
  }
}

TEST(PlaybackClock, AStalledDeviceHoldsTheTimeWithinOneReportInterval) {
  PlaybackClock clock;
  const double period = 1024.0 / 48000.0;
  clock.Start(0.0, 0.0, 1.0, 100.0, false);
  clock.Report(0.1, 0.09, true, period);
  for (double t = 0.1; t < 2.0; t += 1.0 / 60.0) clock.Report(t, 0.09, false, period);
  EXPECT_LE(clock.Position(2.0), 0.09 + period + 1e-9);
  EXPECT_GE(clock.Position(2.0), 0.09);
}

TEST(PlaybackClock, PauseFreezesStopZeroesSeekMoves) {
  PlaybackClock clock;
  clock.Start(0.0, 0.0, 1.0, 10.0, false);
  const double slowReports = 100.0;  // no report overdue in this test
  clock.Report(0.5, 0.5, true, slowReports);
  clock.Pause(0.5);
  EXPECT_DOUBLE_EQ(clock.Position(3.0), 0.5);
  clock.Resume(3.0);
  EXPECT_NEAR(clock.Position(3.25), 0.75, 1e-9);
  clock.Seek(3.25, 7.0);
  EXPECT_DOUBLE_EQ(clock.Position(3.25), 7.0);
  EXPECT_NEAR(clock.Position(5.0), 8.75, 1e-9);
  EXPECT_DOUBLE_EQ(clock.Position(7.0), 10.0) << "clamped at the clip's end";
  clock.Stop();
  EXPECT_EQ(clock.Position(6.0), 0.0);
}

TEST(PlaybackClock, LoopsWrapTheOutputButTheBoundsFollowThroughTheWrap) {
  PlaybackClock clock;
  const double period = 0.02;
  clock.Start(0.0, 0.0, 1.0, 1.0, true);
  double previousUnwrapped = 0.0;
  int laps = 0;
  double previous = 0.0;
  for (double t = 1.0 / 60.0; t < 3.5; t += 1.0 / 60.0) {
    const double report = std::fmod(std::floor(t / period + 1e-9) * period, 1.0);
    clock.Report(t, report, true, period);
    const double p = clock.Position(t);
    ASSERT_GE(p, 0.0);
    ASSERT_LT(p, 1.0);
    if (p < previous) ++laps;
    previous = p;
    const double unwrapped = laps + p;
    EXPECT_GE(unwrapped, previousUnwrapped);
    previousUnwrapped = unwrapped;
    EXPECT_NEAR(unwrapped, t, 0.001);
  }
  EXPECT_EQ(laps, 3);
}

}  // namespace
}  // namespace tt::audio
