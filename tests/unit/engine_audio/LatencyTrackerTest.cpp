// The latency the game plans with, from a sound server's readings: the top of the fill level's
// sawtooth, following the buffer's real depth as it changes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/LatencyTracker.h"

namespace tt::audio {
namespace {

struct Case {
  const char* name;
  double period;  // seconds between the mixer's writes (or the server's corrections)
  double slope;   // how fast the reading falls between them: 1 as the buffer drains
  double frame;   // seconds between readings
};

// A server's reading at `t`: `depth` right after each write, falling until the next.
double Sawtooth(const Case& c, double t, double depth) { return depth - c.slope * std::fmod(t, c.period); }

class LatencyTrackerSawtooth : public ::testing::TestWithParam<Case> {};

TEST_P(LatencyTrackerSawtooth, StaysAtTheBuffersDepthFollowsARiseAtOnceAndAFallWithinTheWindow) {
  const Case& c = GetParam();
  LatencyTracker tracker(2.0);
  double t = 0.0;
  double lo = 1.0, hi = 0.0;
  for (; t < 10.0; t += c.frame) {
    tracker.Add(t, Sawtooth(c, t, 0.037));
    if (t > 1.0) {
      lo = std::min(lo, tracker.value());
      hi = std::max(hi, tracker.value());
    }
  }
  EXPECT_NEAR(lo, 0.037, 0.001) << "steady at the top while the reading saws";
  EXPECT_NEAR(hi, 0.037, 0.001);
  // The server grows its buffer: followed from the first reading of it.
  tracker.Add(t, 0.060);
  EXPECT_DOUBLE_EQ(tracker.value(), 0.060);
  // And shrinks it again: the old depth stands for the window, then the new one holds.
  const double shrunk = t + c.frame;
  for (t = shrunk; t < shrunk + 2.5; t += c.frame) tracker.Add(t, Sawtooth(c, t, 0.020));
  EXPECT_NEAR(tracker.value(), 0.020, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Servers, LatencyTrackerSawtooth,
                         ::testing::Values(Case{"WritesFasterThanFrames", 0.0053, 1.0, 1.0 / 60.0},
                                           Case{"WritesSlowerThanFrames", 0.0107, 1.0, 1.0 / 144.0},
                                           // Pulse's interpolated figure between its timing updates.
                                           Case{"CorrectedEverySecondAndAHalf", 1.5, 0.01, 1.0 / 30.0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(LatencyTracker, ReadingsThatStopForLongerThanTheWindowLeaveNothingOld) {
  LatencyTracker tracker(2.0);
  tracker.Add(0.0, 0.150);
  tracker.Add(5.0, 0.025);
  EXPECT_DOUBLE_EQ(tracker.value(), 0.025);
}

TEST(LatencyHistogram, GivesTheMedianAndTheSpreadOfARun) {
  LatencyHistogram h;
  EXPECT_EQ(h.Percentile(0.5), 0.0);
  for (int i = 1; i <= 100; ++i) h.Add(i * 0.001);
  EXPECT_NEAR(h.Percentile(0.5), 0.050, 0.0003);
  EXPECT_NEAR(h.Percentile(0.95), 0.095, 0.0003);
  EXPECT_NEAR(h.Percentile(0.0), 0.001, 0.0003);
}

}  // namespace
}  // namespace tt::audio
