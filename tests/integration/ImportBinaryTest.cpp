// The player's own songs through the real binary: `import`, and `--track FILE` played to a win.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "GameRunSupport.h"
#include "tests/unit/import/SyntheticSong.h"

namespace fs = std::filesystem;

namespace {

using tt::testing_binary::GameRun;
using tt::testing_binary::Report;
using tt::testing_binary::RunGame;
using tt::testing_binary::TempDir;

struct SplitRun {
  int exitCode = -1;
  std::string out, err;
};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The binary with its standard output and error apart.
SplitRun RunApart(const std::string& args, const fs::path& dir) {
  const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  const std::string cmd = std::string(TT_GAME_BINARY) + " " + args + " >" + out.string() + " 2>" + err.string();
  const int status = std::system(cmd.c_str());
  SplitRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadText(out);
  r.err = ReadText(err);
  return r;
}

fs::path MakeSong(const fs::path& dir, const std::string& name, double bpm, double lead, double seconds = 30.0) {
  tt::game::testing::SongRecipe recipe;
  recipe.bpm = bpm;
  recipe.leadSilence = lead;
  recipe.seconds = seconds;
  const fs::path path = dir / name;
  EXPECT_TRUE(tt::game::testing::WriteSong(path.string(), tt::game::testing::RenderSong(recipe), recipe.rate,
                                           SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "Late " + std::to_string(int(bpm)),
                                           "The Test Band"));
  return path;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

TEST(ImportBinaryTest, PrintsALinePerSongAndRefusesWhatIsNotASongWithExitCode2) {
  const fs::path dir = TempDir("import");
  const fs::path song = MakeSong(dir, "late.flac", 87.4, 0.73);
  const fs::path notes = dir / "notes.txt";
  std::ofstream(notes) << "not a song\n";
  const SplitRun r = RunApart("import " + song.string() + " " + notes.string() + " --data-dir " + dir.string(), dir);
  EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
  const auto out = Lines(r.out);
  ASSERT_EQ(out.size(), 1u) << r.out;
  const nlohmann::json j = nlohmann::json::parse(out[0]);
  for (const char* key : {"file", "id", "title", "artist", "bpm", "firstBeatSeconds", "lengthSeconds"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(j["file"], fs::absolute(song).string());
  EXPECT_EQ(j["title"], "Late 87");
  EXPECT_EQ(j["artist"], "The Test Band");
  EXPECT_NEAR(j["bpm"].get<double>(), 87.4, 0.2);
  EXPECT_NEAR(j["firstBeatSeconds"].get<double>(), 0.73, 0.01);
  const auto err = Lines(r.err);
  ASSERT_EQ(err.size(), 1u) << r.err;  // no progress bar off a terminal
  EXPECT_THAT(err[0], ::testing::HasSubstr("notes.txt"));
  EXPECT_THAT(err[0], ::testing::HasSubstr("not a sound file"));

  // Imported once: the same file again is known, and its line is the same.
  const SplitRun again = RunApart("import " + song.string() + " --data-dir " + dir.string(), dir);
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Lines(again.out), out);
  fs::remove_all(dir);
}

// The beat tracker's library comes with a decoder for every format there is, more than a hundred
// shared libraries: a plain start does without it, and an import loads it.
TEST(ImportBinaryTest, TheBeatTrackerIsLoadedForAnImportAndNotAtStart) {
  const fs::path dir = TempDir("import-lazy");
  const fs::path song = MakeSong(dir, "steady.flac", 120.0, 0.5, 12.0);
  ::setenv("LD_DEBUG", "libs", 1);  // the dynamic loader names each library as it loads it
  const SplitRun start = RunApart("--headless --frames 3 --data-dir " + dir.string(), dir);
  const SplitRun import = RunApart("import " + song.string() + " --data-dir " + dir.string(), dir);
  ::unsetenv("LD_DEBUG");
  EXPECT_EQ(start.exitCode, 0) << start.err;
  EXPECT_EQ(import.exitCode, 0) << import.err;
  EXPECT_THAT(start.err, ::testing::Not(::testing::HasSubstr("libaubio")));
  EXPECT_THAT(start.err, ::testing::Not(::testing::HasSubstr("libavcodec")));
  EXPECT_THAT(import.err, ::testing::HasSubstr("libaubio"));
  fs::remove_all(dir);
}

// At a practice speed the song is slowed with its beats: autoplay still wins at accuracy 1, the run
// is reported as practice and no personal best is kept. The shipped tracks slow down alike.
TEST(ImportBinaryTest, APracticeRunWinsAtTheSlowerTempoAndKeepsNoBest) {
  const fs::path dir = TempDir("practice");
  const fs::path song = MakeSong(dir, "song.flac", 141.2, 0.73, 20.0);
  for (const std::string& track : {song.string(), std::string("test_steady_ball")}) {
    SCOPED_TRACE(track);
    const GameRun r = RunGame("--headless --autoplay --track " + track + " --speed 60 --seed 5 --report - --data-dir " +
                              dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = Report(r);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j["won"], true) << r.out;
    EXPECT_FLOAT_EQ(j["accuracy"].get<float>(), 1.0f);
    EXPECT_EQ(j["practiceSpeed"], 60);
    EXPECT_EQ(j["newBest"], false);
  }
  EXPECT_FALSE(fs::exists(dir / "saves" / "scores.json")) << "a practice run records no personal best";
  const GameRun bad = RunGame("--headless --track test_steady_ball --speed 42 --data-dir " + dir.string());
  EXPECT_NE(bad.exitCode, 0);
  fs::remove_all(dir);
}

struct OwnSongRun {
  double bpm;
  const char* mode;
  const char* level;
};

class OwnSongPlay : public ::testing::TestWithParam<OwnSongRun> {};

// Autoplay returns every ball on the clock's beat: a run won at accuracy 1 means the clock's beats
// lie on the song's own (a grid off by its 0.73 s would miss them all).
TEST_P(OwnSongPlay, AutoplayWinsWithAccuracyOne) {
  const OwnSongRun& p = GetParam();
  const fs::path dir = TempDir(std::string("own-") + p.mode + p.level);
  const fs::path song = MakeSong(dir, "song.flac", p.bpm, 0.73);
  const GameRun r = RunGame("--headless --autoplay --track " + song.string() + " --mode " + p.mode + " --level " +
                            p.level + " --seed 5 --report - --data-dir " + dir.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto j = Report(r);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j["won"], true) << r.out;
  EXPECT_FLOAT_EQ(j["accuracy"].get<float>(), 1.0f);
  EXPECT_EQ(j["restarts"], 0);
  EXPECT_THAT(j["track"].get<std::string>(), ::testing::StartsWith("song-"));
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Songs, OwnSongPlay,
                         ::testing::Values(OwnSongRun{87.4, "Normal", "Stadium"}, OwnSongRun{141.2, "Normal", "Beach"},
                                           OwnSongRun{141.2, "Double", "Gym"}, OwnSongRun{87.4, "Split", "Attic"},
                                           OwnSongRun{87.4, "Wind", "Yard"}, OwnSongRun{141.2, "Dark", "Factory"},
                                           OwnSongRun{87.4, "Hidden", "Playground"}));

}  // namespace
