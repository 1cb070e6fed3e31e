// The game binary under the abuse a user's script, a full disk or a killed copy brings: every
// refusal is one line and exit 2, every output that could not be written fails the run, and what a
// killed run left half-written is gone at the next start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameRunSupport.h"

namespace fs = std::filesystem;

namespace {

using tt::testing_binary::GameRun;
using tt::testing_binary::RunGame;
using tt::testing_binary::TempDir;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n + (!text.empty() && text.back() != '\n');
}

// NaN passed the positive-number check and ran for ever; 1e23 frames and 1e308 seconds too; seeds
// saturated; the parser's own refusals exited 104 to 109. A frame limit rides along so that a
// value let through ends the run at once instead of hanging the test.
TEST(HardeningBinaryTest, EveryRefusalExitsTwoWithOneLineNamingTheValue) {
  const struct {
    const char* args;
    const char* mentions;
  } cases[] = {
      {"--seconds nan", "nan"},
      {"--seconds inf", "inf"},
      {"--seconds 1e308", "1e308"},
      {"--seconds -3", "-3"},
      {"--frames 1e23", "1e23"},
      {"--frames 0", "--frames"},
      {"--dt nan", "nan"},
      {"--seed -1", "-1"},
      {"--seed 18446744073709551616", "18446744073709551616"},
      {"--seed 12abc", "12abc"},
      {"--window-size 99999999999x5", "--window-size"},
      {"--platform desk", "desk"},
      {"--no-such-option", "--no-such-option"},
      {"--story", "--autoplay"},  // the game's own refusal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path data = TempDir("refusal");
    const GameRun r = RunGame(std::string("--headless --frames 3 --data-dir ") + data.string() + " " + c.args);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(Lines(r.out), 1) << r.out;
    EXPECT_THAT(r.out, ::testing::StartsWith("tempo-table: "));
    EXPECT_THAT(r.out, ::testing::HasSubstr(c.mentions));
    fs::remove_all(data);
  }
  // The largest seed is a seed.
  const GameRun ok = RunGame("--headless --frames 2 --seed 18446744073709551615 --data-dir " + TempDir("seed").string());
  EXPECT_EQ(ok.exitCode, 0) << ok.out;
}

// A report, recording or screenshot that cannot be written fails the run; the report was checked
// before its buffer was flushed and such runs exited 0.
TEST(HardeningBinaryTest, AnOutputThatCannotBeWrittenFailsTheRunAndSaysWhich) {
  const fs::path dir = TempDir("outputs");
  const fs::path inTheWay = dir / "a-folder";
  fs::create_directories(inTheWay / "inside");  // not empty: nothing may be renamed over it
  for (const char* option : {"--report", "--record", "--screenshot"}) {
    SCOPED_TRACE(option);
    const GameRun r = RunGame(std::string("--headless --frames 5 --data-dir ") + dir.string() + " " + option + " " +
                              inTheWay.string());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_THAT(r.out, ::testing::HasSubstr(inTheWay.string()));
    EXPECT_TRUE(fs::is_directory(inTheWay / "inside"));
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
  }
  // A disk that fills up while the picture is written (a file size limit stands in for it): the part
  // written was left as the picture (a PNG cut off at the limit) and the run exited 0.
  const fs::path shot = dir / "shot.png";
  const std::string limited = "trap '' XFSZ; ulimit -f 1; " + std::string(TT_GAME_BINARY) +
                              " --headless --frames 5 --data-dir " + dir.string() + " --screenshot " + shot.string() +
                              " 2>/dev/null";
  const int limitedStatus = std::system(limited.c_str());
  EXPECT_TRUE(WIFEXITED(limitedStatus));
  EXPECT_EQ(WEXITSTATUS(limitedStatus), 1);
  EXPECT_FALSE(fs::exists(shot)) << "no part of a picture is left as the picture";
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
  // The standard output closed under the report.
  const std::string cmd = std::string(TT_GAME_BINARY) + " --headless --frames 5 --data-dir " + dir.string() +
                          " --report - >&- 2>/dev/null";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  fs::remove_all(dir);
}

// A headless run whose progress could not be saved says so and exits 1, and never logs a save
// that did not happen: a free-play win, and the story from a new save, whose tutorial logged
// "tutorial passed saved" over a save that failed.
TEST(HardeningBinaryTest, AHeadlessRunWhoseProgressCannotBeSavedSaysSoAndExitsOne) {
  for (const char* run : {"--track test_steady_ball", "--story --seconds 200"}) {
    SCOPED_TRACE(run);
    const fs::path data = TempDir("unsaved");
    std::ofstream(data / "saves") << "a file where the save folder goes";
    const GameRun r = RunGame(std::string("--headless --autoplay --log ") + run + " --data-dir " + data.string());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_THAT(r.out, ::testing::HasSubstr("cannot write the save file"));
    EXPECT_THAT(r.out, ::testing::Not(::testing::ContainsRegex("(^|\n)saved\n")));
    EXPECT_THAT(r.out, ::testing::Not(::testing::HasSubstr("tutorial passed saved")));
    EXPECT_THAT(r.out, ::testing::HasSubstr("win")) << "the run was played to its win";
    EXPECT_EQ(ReadText(data / "saves"), "a file where the save folder goes");
    fs::remove_all(data);
  }
}

// A recording replaces the old one whole, never writing into it: another name for the same old
// file (a hard link, as a backup tool makes) still holds the old recording afterwards. Written in
// place, a run killed while it wrote left the previous recording at 0 bytes.
TEST(HardeningBinaryTest, ARecordingReplacesTheOldOneWithoutWritingIntoIt) {
  const fs::path dir = TempDir("record");
  const fs::path file = dir / "run.json", backup = dir / "backup.json";
  std::ofstream(file) << "the previous recording";
  fs::create_hard_link(file, backup);
  const GameRun r = RunGame("--headless --frames 30 --data-dir " + dir.string() + " --record " + file.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(ReadText(backup), "the previous recording");
  EXPECT_THAT(ReadText(file), ::testing::HasSubstr("tempo-table-replay"));
  fs::remove_all(dir);
}

// Killed mid-write, a copy of the game leaves "<file>.tmp.<pid>.<n>" behind: the next start removes
// those of every file it writes (only the save's were removed).
TEST(HardeningBinaryTest, TemporariesOfEveryFileAKilledRunLeftAreRemovedAtTheNextStart) {
  const fs::path data = TempDir("temporaries");
  fs::create_directories(data / "saves");
  // Process ids past the kernel's largest: no such process runs.
  const std::vector<fs::path> left = {data / "saves/progress.save.tmp.2147483600.0",
                                      data / "saves/settings.json.tmp.2147483600.1",
                                      data / "saves/scores.json.tmp.2147483600.2",
                                      data / "saves/progress.save.unreadable.tmp.2147483600.3",
                                      data / "saves/songs.json.tmp.2147483600.5",
                                      data / "recording.json.tmp.2147483600.4",
                                      data / "report.json.tmp.2147483600.7", data / "shot.png.tmp.2147483600.8"};
  for (const fs::path& p : left) std::ofstream(p) << "half";
  const fs::path mine = data / "saves/notes.txt";
  std::ofstream(mine) << "not ours";
  const GameRun r = RunGame("--headless --frames 3 --data-dir " + data.string() + " --record " +
                            (data / "recording.json").string() + " --report " + (data / "report.json").string() +
                            " --screenshot " + (data / "shot.png").string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  for (const fs::path& p : left) EXPECT_FALSE(fs::exists(p)) << p;
  EXPECT_TRUE(fs::exists(mine));
  // The import command writes the song library without the main scene: it cleans up first too.
  const fs::path song = data / "saves/songs.json.tmp.2147483600.6";
  std::ofstream(song) << "half";
  const GameRun import = RunGame("--data-dir " + data.string() + " import " + (data / "no-such-song.flac").string());
  EXPECT_FALSE(fs::exists(song)) << import.out;
  EXPECT_TRUE(fs::exists(mine));
  fs::remove_all(data);
}

}  // namespace
