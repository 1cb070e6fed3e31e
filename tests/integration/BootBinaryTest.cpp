// The game binary started through the logo scene, as a player starts it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include "GameRunSupport.h"

namespace fs = std::filesystem;

namespace {

using BootRun = tt::testing_binary::GameRun;
using tt::testing_binary::RunGame;
inline BootRun Game(const std::string& args) { return RunGame(args); }
// The prefix keeps these folders apart from GameBinaryTest's: both files ask for one named "shot",
// and here it becomes "boot-shot".
fs::path Dir(const std::string& name) { return tt::testing_binary::TempDir("boot-" + name); }



// The colour at a point of a PNG, 0..255 per channel.
std::array<int, 3> PixelAt(const fs::path& png, int x, int y) {
  SDL_Surface* s = IMG_Load(png.string().c_str());
  // No real channel is negative, so a picture that can't be read never looks like a colour: for
  // the green check below, -1 > -1 + 40 is false and the test fails.
  if (!s) return {-1, -1, -1};
  // RGBA32 puts the bytes in memory as red, green, blue, alpha on either byte order, whatever
  // format the PNG was loaded in.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  // Rows can be padded, so a row is pitch bytes long rather than width * 4. The point (150, 600)
  // lies 600 * pitch + 600 bytes in.
  const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
  // The channels are copied out before the surface is freed, because p points into its pixels.
  std::array<int, 3> c{p[0], p[1], p[2]};
  SDL_FreeSurface(rgba);
  return c;
}

TEST(BootBinaryTest, ThroughTheLogoAnAutoplayRunIsWon) {
  const fs::path dir = Dir("won");
  const BootRun r = Game("--headless --scene logo --autoplay --track test_steady_ball --seed 3 --report - --data-dir " +
                     dir.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // Other output may come before the report, so parsing starts at the last line that opens with a
  // brace in its first column. With no such line the whole output is parsed. Parsing with
  // exceptions off gives a discarded value on bad JSON, which the is_object check then reports
  // together with the output.
  const auto start = r.out.rfind("\n{");
  const auto j = nlohmann::json::parse(start == std::string::npos ? r.out : r.out.substr(start + 1), nullptr, false);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j["won"], true);
  EXPECT_EQ(j["track"], "test_steady_ball");
  // At 60 frames a second the logo's four seconds are 240 frames, so a larger count shows that the
  // run went on past it.
  EXPECT_GT(j["frames"].get<int>(), 240) << "the four-second logo came first";
  fs::remove_all(dir);
}

TEST(BootBinaryTest, TheReportSaysWhereARunThroughTheLogoStoodAfterTheSameFramesOnAnyMachine) {
  const fs::path dir = Dir("report");
  // Headless frames take no real time: the main scene still comes after the same number of them,
  // the load behind the logo being waited for.
  const struct {
    int frames;
    // The two counts lie either side of the logo's 240 frames: 100 stops inside it, 260 stops 20
    // frames after it.
    const char* scene;  // null: the main scene's run report
  } cases[] = {{100, "Logo"}, {260, nullptr}};
  for (const auto& c : cases) {
    const BootRun r = Game("--headless --scene logo --frames " + std::to_string(c.frames) + " --report - --data-dir " +
                           dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto start = r.out.rfind("\n{");
    const auto j = nlohmann::json::parse(start == std::string::npos ? r.out : r.out.substr(start + 1), nullptr, false);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j["frames"], c.frames);
    if (c.scene) {
      EXPECT_EQ(j["scene"], c.scene) << r.out;
      EXPECT_FALSE(j.contains("track"));
    } else {
      EXPECT_TRUE(j.contains("track")) << "the main scene came after the four-second logo: " << r.out;
    }
  }
  fs::remove_all(dir);
}

TEST(BootBinaryTest, TheFirstFrameShowsTheLogoSceneAndTheFilterChangesIt) {
  const fs::path dir = Dir("shot");
  // Two seconds in: the ball has landed on the table and the title has risen in.
  const BootRun plain = Game("--headless --scene logo --frames 120 --color-filter off --screenshot " +
                         (dir / "plain.png").string() + " --data-dir " + dir.string());
  ASSERT_EQ(plain.exitCode, 0) << plain.out;
  const BootRun filtered = Game("--headless --scene logo --frames 120 --color-filter deutan --screenshot " +
                            (dir / "deutan.png").string() + " --data-dir " + dir.string());
  ASSERT_EQ(filtered.exitCode, 0) << filtered.out;
  // The table's green under the title.
  const auto green = PixelAt(dir / "plain.png", 150, 600);
  EXPECT_GT(green[1], green[0] + 40) << "the table is drawn";
  EXPECT_NE(PixelAt(dir / "deutan.png", 150, 600), green) << "the filter moves the table's colour";
  const auto bg = PixelAt(dir / "plain.png", 10, 10);
  const auto bgFiltered = PixelAt(dir / "deutan.png", 10, 10);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(bgFiltered[c], bg[c], 2) << "the near-grey background stays as it is";
  fs::remove_all(dir);
}

TEST(BootBinaryTest, ContentThatDoesNotLoadBehindTheLogoStopsTheGameNamingTheFile) {
  const fs::path dir = Dir("bad");
  // The file is removed from a copy, since the built assets are shared with the other tests.
  fs::copy(fs::path(TT_BINARY_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
  fs::remove(dir / "assets/audio/test_steady_ball.ogg");
  // The long limit is not meant to be reached: the run has to end by itself, with exit code 2,
  // once the load fails.
  const BootRun r = Game("--headless --scene logo --seconds 600 --assets " + (dir / "assets").string() +
                     " --data-dir " + dir.string());
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_THAT(r.out, ::testing::HasSubstr("test_steady_ball.ogg"));
  fs::remove_all(dir);
}

// A second of the logo, a key pressed in it: after a first launch the game is reached at once; on
// the first launch the logo plays on (it is all a new player has seen of the game).
TEST(BootBinaryTest, AfterTheFirstLaunchAKeySkipsTheLogo) {
  struct Case {
    const char* name;
    bool launchedBefore;
    const char* press;
    bool skipped;
  };
  const Case cases[] = {{"key", true, " --press 10:space", true},
                        {"another key", true, " --press 10:z", true},
                        {"nothing pressed", true, "", false},
                        {"first launch", false, " --press 10:space", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = Dir(std::string("skip-") + (c.launchedBefore ? "again" : "first"));
    if (c.launchedBefore) {
      ASSERT_EQ(Game("save reset --data-dir " + data.string()).exitCode, 0);
    }
    const BootRun r = Game("--headless --scene logo --frames 120" + std::string(c.press) + " --report - --data-dir " +
                           data.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = tt::testing_binary::Report(r);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j.contains("track"), c.skipped) << j.dump() << " (the main scene's report names its track)";
    fs::remove_all(data);
  }
}

}  // namespace
