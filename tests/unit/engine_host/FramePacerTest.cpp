#include <gtest/gtest.h>

#include <algorithm>

#include "engine/host/FramePacer.h"

namespace tt {
namespace {

// Runs a simulated loop: each frame works `work` seconds, a present that waits for vsync (when
// `vsyncWorks`) rounds up to the next refresh, then the pacer's sleep. Returns frames per second.
struct Loop {
  FramePacer pacer;
  double refresh;
  bool vsyncWorks;
  double now = 100.0;
  int vsyncOffs = 0;
  bool hidden = false;

  double Run(int frames, double work) {
    const double start = now;
    const double period = 1.0 / refresh;
    for (int i = 0; i < frames; ++i) {
      now += work;
      if (vsyncWorks && !hidden) now = (static_cast<long>(now / period) + 1) * period;
      const FramePacer::Decision d = pacer.FrameDone(now, hidden);
      if (d.disableVsync) {
        ++vsyncOffs;
        vsyncWorks = false;
      }
      now = std::max(now, d.sleepUntil);
    }
    return frames / (now - start);
  }
};

TEST(FramePacerTest, WorkingVsyncIsLeftToPaceTheLoop) {
  Loop loop{FramePacer(60, true), 60, true};
  EXPECT_NEAR(loop.Run(600, 0.002), 60.0, 0.5);
  EXPECT_FALSE(loop.pacer.capping());
  EXPECT_EQ(loop.vsyncOffs, 0);
}

TEST(FramePacerTest, PresentsThatDoNotWaitAreCaughtAndCappedAtTheRefreshRate) {
  struct Case {
    double refresh, expectedRate;
  };
  for (const Case c : {Case{60, 60}, Case{144, 144}, Case{0, 60}}) {
    Loop loop{FramePacer(c.refresh, true), c.refresh > 0 ? c.refresh : 60, false};
    // The first frame only starts the clock; then the warm-up, then one full sample.
    const double early = loop.Run(FramePacer::kWarmupFrames + FramePacer::kSampleFrames, 0.001);
    EXPECT_GT(early, 500.0) << "spins until the sample is complete";
    EXPECT_FALSE(loop.pacer.capping());
    loop.Run(1, 0.001);
    EXPECT_TRUE(loop.pacer.capping());
    EXPECT_EQ(loop.vsyncOffs, 1) << "vsync is switched off once";
    EXPECT_NEAR(loop.Run(1000, 0.001), c.expectedRate, 0.01 * c.expectedRate) << c.refresh;
    EXPECT_EQ(loop.vsyncOffs, 1);
  }
}

TEST(FramePacerTest, NoVsyncReportedMeansPacedFromTheFirstFrame) {
  Loop loop{FramePacer(75, false), 75, false};
  EXPECT_TRUE(loop.pacer.capping());
  EXPECT_NEAR(loop.Run(10, 0.001), 75.0, 8.0);
  EXPECT_EQ(loop.vsyncOffs, 0);
}

TEST(FramePacerTest, SlowFramesAreNotMistakenForBrokenVsync) {
  Loop loop{FramePacer(60, true), 60, true};
  loop.Run(300, 0.020);  // every frame misses a refresh: 30 fps with working vsync
  EXPECT_FALSE(loop.pacer.capping());
  Loop mixed{FramePacer(60, true), 60, false};
  for (int i = 0; i < 40; ++i) mixed.Run(1, i % 3 == 0 ? 0.001 : 0.017);  // a third are fast
  EXPECT_FALSE(mixed.pacer.capping());
}

TEST(FramePacerTest, AMinimisedWindowIsPacedAndDoesNotCountAsBrokenVsync) {
  Loop loop{FramePacer(60, true), 60, true};
  loop.Run(10, 0.002);
  loop.hidden = true;  // presents of a minimised window return at once
  EXPECT_NEAR(loop.Run(300, 0.0005), 60.0, 1.0);
  EXPECT_FALSE(loop.pacer.capping());
  loop.hidden = false;
  loop.pacer.Restored();
  EXPECT_NEAR(loop.Run(120, 0.002), 60.0, 1.0);
  EXPECT_FALSE(loop.pacer.capping());
}

TEST(FramePacerTest, AStallDoesNotMakeTheLoopRaceToCatchUp) {
  Loop loop{FramePacer(60, false), 60, false};
  loop.Run(10, 0.001);
  loop.Run(1, 0.5);  // one frame takes half a second
  const double before = loop.now;
  loop.Run(6, 0.001);
  EXPECT_GT(loop.now - before, 5.0 / 60.0) << "the frames after a stall are still spaced a period apart";
}

}  // namespace
}  // namespace tt
