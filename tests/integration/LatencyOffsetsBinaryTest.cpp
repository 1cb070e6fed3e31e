// The latency calibration as a player leaves it in the settings file, played by the real binary:
// whatever pair of offsets the settings allow, a run the game plays for the player is still won
// cleanly. The offsets move the judging of presses; they must not make the ball's own flight
// (the retry line, the loss, the fly-out) misread a ball rising away from the girl as one she missed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameRunSupport.h"

namespace {

using namespace tt::testing_binary;

struct Offsets {
  int audioMs;
  int visualMs;
};

std::string Name(const Offsets& o) {
  auto part = [](int ms) { return (ms < 0 ? "minus" : "plus") + std::to_string(ms < 0 ? -ms : ms); };
  return "audio_" + part(o.audioMs) + "_visual_" + part(o.visualMs);
}

class LatencyOffsetsBinaryTest : public ::testing::TestWithParam<Offsets> {};

TEST_P(LatencyOffsetsBinaryTest, AnAutoplayedRunIsWonWithNoRestartAndNoSavedMiss) {
  const Offsets o = GetParam();
  const fs::path data = TempDir("offsets-" + Name(o));
  fs::create_directories(data / "saves");
  std::ofstream(data / "saves/settings.json")
      << "{\"audioOffsetMs\": " << o.audioMs << ", \"visualOffsetMs\": " << o.visualMs << "}";
  // A slow story track, the last stage's and the fastest of all (at 170 BPM 250 ms is most of a
  // beat), that one with both balls too.
  for (const char* run : {"first_serve", "final_boss_volley", "edge_ball_rush", "edge_ball_rush --mode Double"}) {
    SCOPED_TRACE(run);
    const GameRun r = RunGame(std::string("--headless --autoplay --track ") + run + " --seed 3 --report - --data-dir " +
                              data.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = Report(r);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j["won"], true);
    EXPECT_EQ(j["restarts"], 0);
    EXPECT_GE(j["accuracy"].get<double>(), 0.98);
  }
  fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(SettingsRange, LatencyOffsetsBinaryTest,
                         ::testing::Values(Offsets{0, 0}, Offsets{40, 0}, Offsets{80, 0}, Offsets{150, 0},
                                           Offsets{250, 0}, Offsets{-120, 0}, Offsets{-250, 0}, Offsets{0, 200},
                                           Offsets{0, -250}, Offsets{90, -60}, Offsets{250, 250},
                                           Offsets{-250, 250}, Offsets{250, -250}),
                         [](const ::testing::TestParamInfo<Offsets>& p) { return Name(p.param); });

}  // namespace
