// Runs the real game binary headless, as a user scripting it would, and checks what it reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioClip.h"
#include "GameRunSupport.h"

namespace fs = std::filesystem;

namespace {

using tt::testing_binary::GameRun;
using tt::testing_binary::Report;
using tt::testing_binary::RunGame;
using tt::testing_binary::TempDir;



// Shared by all the tests here and only read; a case that changes content works on a folder from
// CopyAssets.
const fs::path kAssets = fs::path(TT_BINARY_DIR) / "assets";


// The points a perfect run earns: tempo^(2.5 + min(L,60)/300) * multiplier * sqrt(accuracy), scaled by
// L^(tempo/200) and rounded up, in single precision as the game computes it.
float PerfectPoints(float bpm, float length, float multiplier) {
  // The exponent grows from 2.5 for an empty clip to 2.7 at 60 seconds and stays there; 30 seconds
  // give 2.6. Only this use of the length is clamped, the scaling in the return line takes it
  // whole.
  const float e = 2.5f + std::clamp(length, 0.0f, 60.0f) / 300.0f;
  // The square root stands for the accuracy factor, which is 1 in a perfect run. The operands stay
  // float so that the rounding matches the game's; working in double could move the result across
  // a whole number before the ceil.
  const float t = std::pow(bpm, e) * multiplier * std::sqrt(1.0f);
  return std::ceil(std::pow(length, bpm / 200.0f) * t);
}

TEST(GameBinaryTest, AutoplayWinsTheWholeTrackWithPerfectGrade) {
  const fs::path data = TempDir("autoplay");
  // The 120 seconds are an upper limit for the run, and the seed is fixed so that it can be
  // repeated.
  const GameRun r =
      RunGame("--headless --autoplay --track test_steady_ball --seconds 120 --seed 3 --report - --data-dir " +
              data.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto j = Report(r);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j["track"], "test_steady_ball");
  EXPECT_EQ(j["mode"], "Normal");
  EXPECT_EQ(j["won"], true);
  EXPECT_FLOAT_EQ(j["accuracy"].get<float>(), 1.0f);
  EXPECT_EQ(j["grade"], "Perfect");
  EXPECT_EQ(j["restarts"], 0);
  auto clip = tt::AudioClip::Open((kAssets / "audio/test_steady_ball.ogg").string());
  ASSERT_TRUE(clip);
  // The length is read from the clip itself, so the expected points follow the sound file if it is
  // replaced. The tempo does not: 96 here and below must match the track's entry in tracks.json.
  EXPECT_FLOAT_EQ(j["points"].get<float>(), PerfectPoints(96.0f, clip->length(), 1.0f));
  // One flight per beat: the girl serves and returns every second beat, the boy the others.
  const int beats = static_cast<int>(std::nearbyint(clip->length() / (60.0f / 96.0f)));
  EXPECT_NEAR(j["hits"]["girl"].get<int>() + j["hits"]["boy"].get<int>(), beats, 2);
  EXPECT_GT(j["frames"].get<int>(), 60);
  fs::remove_all(data);
}

TEST(GameBinaryTest, UnplayedRunLosesTheBallAndRestarts) {
  const fs::path data = TempDir("idle");
  // Without --autoplay nobody returns the ball. Twelve seconds are about 19 beats at this tempo,
  // room for the four misses that lead to a restart.
  const GameRun r =
      RunGame("--headless --track test_steady_ball --seconds 12 --report - --data-dir " + data.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto j = Report(r);
  EXPECT_EQ(j["won"], false);
  // Three retries save the first three misses; the fourth falls past the girl and the run restarts.
  EXPECT_GE(j["restarts"].get<int>(), 1) << r.out;
  fs::remove_all(data);
}

TEST(GameBinaryTest, ScreenshotIsAPng) {
  const fs::path dir = TempDir("shot");
  const fs::path png = dir / "out.png";
  const GameRun r =
      RunGame("--headless --seconds 5 --screenshot " + png.string() + " --data-dir " + dir.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::ifstream in(png, std::ios::binary);
  // Zero-filled, so a missing or shorter file leaves zeros that cannot match the PNG signature.
  std::array<unsigned char, 8> sig{};
  in.read(reinterpret_cast<char*>(sig.data()), 8);
  EXPECT_EQ(sig, (std::array<unsigned char, 8>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
  EXPECT_GT(fs::file_size(png), 10000u) << "a drawn playfield, not an empty picture";
  fs::remove_all(dir);
}

// A copy of the shipped assets that a case may break.
fs::path CopyAssets(const std::string& name) {
  // The returned folder is the parent of the copy: callers append "assets" themselves and keep the
  // save data and screenshots beside it. They also remove it when done.
  const fs::path dir = TempDir(name);
  fs::copy(kAssets, dir / "assets", fs::copy_options::recursive);
  return dir;
}

void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::ifstream in(file);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only the first occurrence is replaced. A text that is not found fails the test and leaves the
  // file unwritten, so a reformatted content file shows up here instead of as a case that broke
  // nothing.
  const auto at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  s.replace(at, from.size(), to);
  // The whole text is already in s when this opens and truncates the file. The temporary stream
  // closes at the end of the statement, so the change is on disk before the game is started.
  std::ofstream(file) << s;
}

TEST(GameBinaryTest, BadContentStopsBeforeTheFirstFrameNamingTheCulprit) {
  struct Case {
    const char* name;
    // Receives the assets folder inside the copy, not the folder that CopyAssets returns.
    std::function<void(const fs::path&)> breakIt;
    const char* mentions;
  };
  const Case cases[] = {
      {"missing-clip", [](const fs::path& a) { fs::remove(a / "audio/test_steady_ball.ogg"); },
       "test_steady_ball.ogg"},
      {"unreadable-clip",
       [](const fs::path& a) { std::ofstream(a / "audio/test_steady_ball.ogg") << "not a sound file"; },
       "test_steady_ball.ogg"},
      {"zero-tempo",
       [](const fs::path& a) {
         // The clip is part of the searched text so that the tempo changed is this track's and not
         // another one's.
         Replace(a / "content/tracks.json", R"("clip": "audio/test_steady_ball.ogg", "bpm": 96)",
                 R"("clip": "audio/test_steady_ball.ogg", "bpm": 0)");
       },
       "bpm"},
      {"missing-font", [](const fs::path& a) { fs::remove(a / "fonts/unifont.otf"); }, "fonts/unifont.otf"},
      {"unreadable-font", [](const fs::path& a) { std::ofstream(a / "fonts/wqy-zenhei.ttc") << "not a font"; },
       "fonts/wqy-zenhei.ttc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = CopyAssets(c.name);
    c.breakIt(dir / "assets");
    const GameRun r = RunGame("--headless --frames 5 --assets " + (dir / "assets").string() + " --data-dir " +
                              dir.string() + " --screenshot " + (dir / "never.png").string());
    EXPECT_NE(r.exitCode, 0) << r.out;
    // A shell reports death by a signal as 128 plus its number, 139 for a segmentation fault, so a
    // deliberate stop must stay below that.
    EXPECT_LT(r.exitCode, 128) << "stopped, not crashed: " << r.out;
    EXPECT_THAT(r.out, ::testing::HasSubstr(c.mentions));
    EXPECT_FALSE(fs::exists(dir / "never.png")) << "no frame may run";
    fs::remove_all(dir);
  }
}

TEST(GameBinaryTest, UnknownChoicesListTheKnownOnes) {
  const struct {
    const char* args;
    // A valid name of the same kind, which the refusal has to print; a message that only repeats
    // the wrong one fails.
    const char* known;
  } cases[] = {{"--track nope", "test_steady_ball"}, {"--level nope", "Stadium"}, {"--mode nope", "Double"}};
  for (const auto& c : cases) {
    const GameRun r = RunGame(std::string("--headless --frames 1 ") + c.args);
    EXPECT_NE(r.exitCode, 0) << c.args;
    EXPECT_THAT(r.out, ::testing::HasSubstr(c.known)) << c.args;
  }
}

}  // namespace

namespace {

TEST(GameBinaryTest, SaveCommandsWorkOnTheChosenDataFolder) {
  const fs::path data = TempDir("save");
  GameRun r = RunGame("save set-stage 4 --data-dir " + data.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // The data folder is given before the command here and after it above, so both orders are
  // covered.
  r = RunGame("--data-dir " + data.string() + " save show");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j["fields"]["stage"], 4) << r.out;
  // Zero, a number too high, a word, and a value that does not fit in 32 bits, which must be
  // refused rather than wrapped into some valid stage.
  for (const char* bad : {"0", "16", "abc", "99999999999"}) {
    r = RunGame(std::string("save set-stage ") + bad + " --data-dir " + data.string());
    EXPECT_NE(r.exitCode, 0) << bad;
  }
  r = RunGame("save show --data-dir " + data.string());
  EXPECT_EQ(nlohmann::json::parse(r.out, nullptr, false)["fields"]["stage"], 4) << "a refused stage changes nothing";
  r = RunGame("save reset --data-dir " + data.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  r = RunGame("save show --data-dir " + data.string());
  // Only the loss of stage 4 is checked, so the test does not depend on which stage a fresh save
  // starts from.
  EXPECT_NE(nlohmann::json::parse(r.out, nullptr, false)["fields"]["stage"], 4);
  fs::remove_all(data);
}

TEST(GameBinaryTest, ANewTrackInTheContentPlaysWithoutACodeChange) {
  const fs::path dir = CopyAssets("newtrack");
  const fs::path a = dir / "assets";
  // The new song reuses a shipped clip under another name, so the tempo of 96 fits it and autoplay
  // can win.
  fs::copy_file(a / "audio/test_steady_ball.ogg", a / "audio/my_new_song.ogg");
  // The entry goes in at the head of the list, and its trailing comma joins it to the track that
  // was first. The spacing of the searched text must match tracks.json exactly.
  Replace(a / "content/tracks.json", R"("tracks": [)",
          R"("tracks": [
    {"id": "my_new_song", "clip": "audio/my_new_song.ogg", "bpm": 96, "artist": "Someone New", "track": "My New Song"},)");
  const GameRun r = RunGame("--headless --autoplay --track my_new_song --seconds 120 --report - --assets " +
                            a.string() + " --data-dir " + dir.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto j = Report(r);
  EXPECT_EQ(j["track"], "my_new_song");
  EXPECT_EQ(j["won"], true);
  fs::remove_all(dir);
}

}  // namespace
