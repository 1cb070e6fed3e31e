// How the game binary starts in its window: the plain start goes through the logo; a run chosen on
// the command line starts at once, as the same run does headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameRunSupport.h"

namespace {

using namespace tt::testing_binary;

TEST(WindowStartTest, AChosenTrackPlaysAtOnceAndThePlainStartShowsTheLogoFirst) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    GTEST_SKIP() << "no display (run under xvfb-run)";
  // Three seconds of frame time: the countdown (three beats at 96 per minute) and a few returns fit,
  // the four-second logo does not.
  struct Case {
    const char* name;
    const char* scene;
    bool hitsExpected;
  } cases[] = {{"track alone", "", true}, {"track through the logo", "--scene logo ", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = TempDir(std::string("window-start-") + (c.hitsExpected ? "a" : "b"));
    const GameRun r = RunGame(std::string(c.scene) +
                              "--autoplay --track test_steady_ball --seconds 3 --report - --data-dir " + dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = Report(r);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    // Still in the logo at the end, the run has not begun and the report is empty.
    const int girlHits = j.contains("hits") ? j["hits"]["girl"].get<int>() : 0;
    EXPECT_EQ(girlHits > 0, c.hitsExpected) << r.out;
    fs::remove_all(dir);
  }
}

}  // namespace
