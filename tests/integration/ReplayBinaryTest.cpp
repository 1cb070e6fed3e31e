// Records runs of the real binary and plays them back: the replay must end where the run did.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "GameRunSupport.h"
#include "engine/host/Replay.h"

namespace fs = std::filesystem;

namespace {

using namespace tt::testing_binary;

// Presses that hit some balls and miss others, so the run has hits, misses and restarts.
std::string ScriptedPresses(const char* left = "left", const char* centre = "down", const char* right = "right") {
  const char* keys[] = {left, centre, right};
  std::string args;
  // The presses are 29 frames apart and take the keys in turn: frame 60 left, 89 centre, 118
  // right, and so on to frame 1771 for i = 59.
  for (int i = 0; i < 60; ++i) args += " --press " + std::to_string(60 + i * 29) + ":" + keys[i % 3];
  return args;
}

TEST(ReplayBinaryTest, ARecordedRunPlaysBackToTheSameReport) {
  struct Case {
    const char* name;
    std::string recordArgs;
    std::string settings = "";  // the recording player's settings.json
  };
  const Case cases[] = {
      {"presses", "--track test_steady_ball --seed 5 --seconds 30" + ScriptedPresses()},
      // Judged with the recording player's offsets and keys, not those of the machine that replays.
      {"player-settings", "--track test_steady_ball --seed 5 --seconds 30" + ScriptedPresses("a", "s", "d"),
       R"({"audioOffsetMs": 10, "visualOffsetMs": 10, "keys": {"hitLeft": "a", "hitCenterSecond": "s", "hitRight": "d"}})"},
      // The frame steps come from the file: the replay below passes no --dt.
      {"odd-step", "--track test_steady_ball --seed 9 --dt 0.0125 --seconds 30" + ScriptedPresses()},
      {"autoplay-win", "--track test_steady_ball --autoplay --seed 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = TempDir(c.name);
    const fs::path file = dir / "r.json";
    if (!c.settings.empty()) {
      fs::create_directories(dir / "a" / "saves");
      std::ofstream(dir / "a" / "saves" / "settings.json") << c.settings;
    }
    const GameRun recorded = RunGame("--headless --report - --data-dir " + (dir / "a").string() +
                                     " --record " + file.string() + " " + c.recordArgs);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
    if (!c.settings.empty()) {
      std::ifstream in(file);
      const nlohmann::json r = nlohmann::json::parse(in);
      EXPECT_EQ(r["playerSettings"]["audioOffsetMs"], 10);
      EXPECT_EQ(r["playerSettings"]["keys"]["hitLeft"], "a");
      EXPECT_EQ(r["playerSettings"]["keys"]["hitRight"], "d");
    }
    const auto want = Report(recorded);
    ASSERT_TRUE(want.is_object()) << recorded.out;
    if (std::string(c.name) == "autoplay-win") {
      EXPECT_EQ(want["won"], true);
    } else {
      // Otherwise the comparison would say little.
      EXPECT_GT(want["hits"]["girl"].get<int>(), 0);
      EXPECT_GT(want["restarts"].get<int>(), 0);
      EXPECT_GT(want["points"].get<double>(), 0.0);
    }
    const GameRun replayed =
        RunGame("--headless --report - --data-dir " + (dir / "b").string() + " --replay " + file.string());
    ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
    nlohmann::json verified = want;
    verified["verified"] = true;
    EXPECT_EQ(Report(replayed), verified);
    EXPECT_NE(replayed.out.find("is verified"), std::string::npos) << replayed.out;
    EXPECT_FALSE(fs::exists(dir / "b" / "saves" / "settings.json")) << "a replay leaves the player's settings alone";
    if (!c.settings.empty()) {
      // Without the recorded settings the same inputs are another run: the comparison above says
      // the settings were used.
      std::ifstream in(file);
      nlohmann::json r = nlohmann::json::parse(in);
      r.erase("playerSettings");
      const fs::path bare = dir / "bare.json";
      std::ofstream(bare) << r.dump();
      const GameRun without =
          RunGame("--headless --report - --data-dir " + (dir / "c").string() + " --replay " + bare.string());
      // The edited file no longer matches its checksum, and says so.
      EXPECT_EQ(without.exitCode, 2) << without.out;
      EXPECT_EQ(Report(without)["verified"], false);
      nlohmann::json played = Report(without);
      played.erase("verified");
      EXPECT_NE(played, want);
    }
    fs::remove_all(dir);
  }
}

TEST(ReplayBinaryTest, AHeadlessRecordingPlaysBackInTheWindowToTheSameReport) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    GTEST_SKIP() << "no display (run under xvfb-run)";
  const fs::path dir = TempDir("window");
  const fs::path file = dir / "r.json";
  const GameRun recorded =
      RunGame("--headless --report - --data-dir " + (dir / "a").string() + " --record " + file.string() +
              " --track test_steady_ball --seed 5 --seconds 4" + ScriptedPresses());
  ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
  const GameRun replayed =
      RunGame("--report - --data-dir " + (dir / "b").string() + " --replay " + file.string());
  ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
  nlohmann::json verified = Report(recorded);
  verified["verified"] = true;
  EXPECT_EQ(Report(replayed), verified);
  fs::remove_all(dir);
}

// The window draws only what changed from frame to frame; what it presents must still be, pixel for
// pixel, the frame drawn whole off screen. The same recorded frames are played headless and in the
// window, each to a screenshot of its last frame (the window's read back as it was presented). The
// window's surface and the off-screen one blend in formats of their own, and a filtered picture's
// edge may land a step apart: a channel may differ by some steps of rounding (ten seen), never by
// as much as a picture left stale or missing would make it.
constexpr int kRounding = 24;

long DifferingPixels(const fs::path& a, const fs::path& b, std::string& why) {
  SDL_Surface* pa = IMG_Load(a.c_str());
  SDL_Surface* pb = IMG_Load(b.c_str());
  long differing = -1;
  if (!pa || !pb) {
    why = "a screenshot did not load";
  } else {
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(pa, SDL_PIXELFORMAT_RGB888, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(pb, SDL_PIXELFORMAT_RGB888, 0);
    if (ca && cb && ca->w == cb->w && ca->h == cb->h) {
      differing = 0;
      for (int y = 0; y < ca->h; ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ca->pixels) + y * ca->pitch);
        const auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(cb->pixels) + y * cb->pitch);
        for (int x = 0; x < ca->w; ++x)
          for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((ra[x] >> shift) & 0xFFu) - static_cast<int>((rb[x] >> shift) & 0xFFu)) >
                kRounding) {
              ++differing;
              break;
            }
      }
    } else {
      why = "the screenshots differ in size";
    }
    if (ca) SDL_FreeSurface(ca);
    if (cb) SDL_FreeSurface(cb);
  }
  if (pa) SDL_FreeSurface(pa);
  if (pb) SDL_FreeSurface(pb);
  return differing;
}

TEST(ReplayBinaryTest, TheWindowPresentsTheFrameTheHeadlessHostDrawsWhole) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    GTEST_SKIP() << "no display (run under xvfb-run)";
  struct Case {
    const char* name;
    std::string args;
  } cases[] = {
      {"run", " --track test_steady_ball --autoplay --seed 5 --seconds 5"},
      {"paused-in-the-phone", " --track test_steady_ball --autoplay --seed 5 --seconds 5 --press 150:escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The phone's status bar shows the wall clock's minute: both pictures are made within one.
    {
      const std::time_t now = std::time(nullptr);
      const int second = std::localtime(&now)->tm_sec;
      if (second > 40) std::this_thread::sleep_for(std::chrono::seconds(61 - second));
    }
    const fs::path dir = TempDir(std::string("window-shot-") + c.name);
    const fs::path file = dir / "r.json";
    const GameRun recorded = RunGame("--headless --data-dir " + (dir / "a").string() + " --record " + file.string() +
                                     " --screenshot " + (dir / "headless.png").string() + c.args);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
    const GameRun replayed = RunGame("--data-dir " + (dir / "b").string() + " --replay " + file.string() +
                                     " --screenshot " + (dir / "window.png").string());
    ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
    std::string why;
    EXPECT_EQ(DifferingPixels(dir / "headless.png", dir / "window.png", why), 0) << why << "; kept in " << dir;
    if (!HasFailure()) fs::remove_all(dir);
  }
}

TEST(ReplayBinaryTest, ABadReplayIsRefusedWithExitCodeTwoNamingTheProblem) {
  const fs::path dir = TempDir("bad");
  const fs::path good = dir / "good.json";
  // The single press gives the recording an inputs[0] for the cases below to spoil, and the 30
  // frames make 29 the last valid frame number.
  ASSERT_EQ(RunGame("--headless --frames 30 --press 5:left --data-dir " + dir.string() + " --record " +
                    good.string())
                .exitCode,
            0);
  std::ifstream in(good);
  const nlohmann::json base = nlohmann::json::parse(in);
  // The spoil function changes one thing in a valid recording, and the message is the text that
  // the game's output must then contain.
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
    const char* message;
  };
  // The values lie outside what is accepted, some only just: frame 30 is the first one past a
  // 30-frame run numbered from 0, while an offset of 999 is far beyond the limit of 250.
  const Case cases[] = {
      {"other build", [](nlohmann::json& j) { j["gameVersion"] = "0.0-elsewhere"; },
       "recorded by version 0.0-elsewhere"},
      {"other format", [](nlohmann::json& j) { j["formatVersion"] = 7; }, "format version 7"},
      {"unknown key", [](nlohmann::json& j) { j["inputs"][0]["key"] = "hyper"; }, "unknown key \"hyper\""},
      {"frame past the end", [](nlohmann::json& j) { j["inputs"][0]["frame"] = 30; },
       "\"frame\" is out of range"},
      {"negative step", [](nlohmann::json& j) { j["frameSteps"][3] = -0.1; }, "frame step 3 is out of range"},
      {"missing seed", [](nlohmann::json& j) { j.erase("seed"); }, "\"seed\" is missing"},
      {"settings not an object", [](nlohmann::json& j) { j["playerSettings"] = 3; },
       "\"playerSettings\" is not an object"},
      {"settings out of range", [](nlohmann::json& j) { j["playerSettings"] = {{"audioOffsetMs", 999}}; },
       "\"audioOffsetMs\" must be a whole number of milliseconds from -250 to 250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from a fresh copy each time, so the damage of one case does not reach the next and
    // the message can be traced to a single change.
    nlohmann::json j = base;
    c.spoil(j);
    const fs::path file = dir / "spoilt.json";
    // The unnamed stream is closed at the end of this statement, so the file is complete when the
    // game opens it; the next case overwrites it.
    std::ofstream(file) << j.dump();
    const GameRun r = RunGame("--headless --data-dir " + dir.string() + " --replay " + file.string());
    // The exit code alone would not tell one refusal from another, so the output is searched for
    // the case's own message too.
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
  // Keeping only the first 200 characters loses the closing brace of the object, so this fails in
  // the parser and not in a check of some field.
  std::ofstream(dir / "cut.json") << base.dump().substr(0, 200);
  const GameRun cut = RunGame("--headless --replay " + (dir / "cut.json").string());
  EXPECT_EQ(cut.exitCode, 2);
  EXPECT_NE(cut.out.find("not valid JSON"), std::string::npos) << cut.out;
  fs::remove_all(dir);
}

std::map<std::string, std::string> FilesBelow(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[fs::relative(e.path(), dir).string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return files;
}

// Rewrites a recording as someone editing it by hand with care would: its checksum made again.
void WriteWithChecksum(const fs::path& file, nlohmann::json j) {
  j.erase("checksum");
  j["checksum"] = tt::ReplayChecksum(j.dump());
  std::ofstream(file) << j.dump();
}

TEST(ReplayBinaryTest, WatchingAReplayChangesNoFileOfTheViewer) {
  const fs::path dir = TempDir("viewer");
  const fs::path file = dir / "r.json";
  // Recorded without autoplay: the tutorial's track, unplayed, for a few seconds.
  ASSERT_EQ(RunGame("--headless --seconds 5 --track tutorial_warm_up --seed 4 --data-dir " + (dir / "a").string() +
                    " --record " + file.string())
                .exitCode,
            0);
  // The viewer has a save of their own, settings and no bests yet.
  const fs::path viewer = dir / "viewer";
  ASSERT_EQ(RunGame("save reset --data-dir " + viewer.string()).exitCode, 0);
  std::ofstream(viewer / "saves" / "settings.json") << R"({"audioOffsetMs": 30})";
  const auto before = FilesBelow(viewer);
  ASSERT_FALSE(before.empty());
  // Edited to autoplay a whole winning tutorial, more frames, checksum made again: still a replay.
  std::ifstream in(file);
  nlohmann::json j = nlohmann::json::parse(in);
  j["autoplay"] = true;
  j["frameSteps"] = std::vector<double>(60 * 150, 1.0 / 60.0);
  j.erase("result");
  WriteWithChecksum(dir / "edited.json", j);
  const GameRun r = RunGame("--headless --report - --data-dir " + viewer.string() + " --replay " +
                            (dir / "edited.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  ASSERT_EQ(Report(r)["won"], true) << "the replay played a winning run";
  EXPECT_EQ(FilesBelow(viewer), before) << "no best, no tutorial pass, nothing written";
  fs::remove_all(dir);
}

TEST(ReplayBinaryTest, AReplayThatEndsOtherwiseThanRecordedSaysSoAndExitsTwo) {
  const fs::path dir = TempDir("unverified");
  const fs::path file = dir / "r.json";
  ASSERT_EQ(RunGame("--headless --track test_steady_ball --autoplay --seed 2 --data-dir " + (dir / "a").string() +
                    " --record " + file.string())
                .exitCode,
            0);
  std::ifstream in(file);
  const nlohmann::json recorded = nlohmann::json::parse(in);
  ASSERT_TRUE(recorded.contains("result")) << "a recording keeps what it came to";
  ASSERT_TRUE(recorded["checksum"].is_string());
  EXPECT_EQ(recorded["result"]["won"], true);
  // A result that claims more points than the inputs give, with a checksum to match.
  nlohmann::json boasting = recorded;
  boasting["result"]["points"] = recorded["result"]["points"].get<double>() * 2;
  WriteWithChecksum(dir / "boasting.json", boasting);
  const GameRun r = RunGame("--headless --report - --data-dir " + (dir / "b").string() + " --replay " +
                            (dir / "boasting.json").string());
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_EQ(Report(r)["verified"], false);
  EXPECT_NE(r.out.find("does not end as recorded: points"), std::string::npos) << r.out;
  // A damaged file: one input changed, the checksum left as it was.
  nlohmann::json damaged = recorded;
  damaged["seed"] = recorded["seed"].get<uint64_t>() + 1;
  std::ofstream(dir / "damaged.json") << damaged.dump();
  const GameRun d = RunGame("--headless --report - --data-dir " + (dir / "b").string() + " --replay " +
                            (dir / "damaged.json").string());
  EXPECT_EQ(d.exitCode, 2) << d.out;
  EXPECT_EQ(Report(d)["verified"], false);
  EXPECT_NE(d.out.find("does not match its checksum"), std::string::npos) << d.out;
  fs::remove_all(dir);
}

}  // namespace
