// How the game binary starts in its window: the plain start goes through the logo; a run chosen on
// the command line starts at once, as the same run does headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameRunSupport.h"

namespace {

using namespace tt::testing_binary;

TEST(WindowStartTest, AChosenTrackStartsWithoutTheLogoWhichTheLogoSceneStillShows) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    GTEST_SKIP() << "no display (run under xvfb-run)";
  // Three seconds of frame time: enough for the game itself to come up, not for the four-second logo
  // (a run can be paused at once by another test's window taking the focus, so the run's progress
  // is not what is looked at).
  struct Case {
    const char* name;
    const char* scene;
    bool inTheGame;
  } cases[] = {{"track alone", "", true}, {"track through the logo", "--scene logo ", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = TempDir(std::string("window-start-") + (c.inTheGame ? "a" : "b"));
    const GameRun r = RunGame(std::string(c.scene) +
                              "--autoplay --track test_steady_ball --seconds 3 --report - --data-dir " + dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = Report(r);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    // Still in the logo at the end, the run has not begun and the report is empty.
    EXPECT_EQ(j.contains("track"), c.inTheGame) << r.out;
    fs::remove_all(dir);
  }
}

}  // namespace
