// Personal bests as a player meets them: across restarts of the game, and with a damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GameRunSupport.h"

namespace {

using namespace tt::testing_binary;

// Runs the real game several times over one data folder and checks what it leaves in
// saves/scores.json against the report each run prints. Because every run is a process of its own,
// a best can only carry over through that file. ReadAll fetches the raw bytes, for parsing or for
// an exact comparison.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Ends in an open --data-dir, so the folder is appended directly. The fixed seed lets the same
// result come up again.
const std::string kWin = "--headless --autoplay --track test_steady_ball --seed 4 --report - --data-dir ";

TEST(PersonalBestsBinaryTest, AWonRunIsANewBestOnceAndTheBestIsThereAfterARestart) {
  const fs::path data = TempDir("bests");
  const GameRun first = RunGame(kWin + data.string());
  ASSERT_EQ(first.exitCode, 0) << first.out;
  const auto j = Report(first);
  ASSERT_EQ(j["won"], true) << first.out;
  EXPECT_EQ(j["newBest"], true);
  // With exceptions off, a file that does not parse gives a discarded value, which the is_object
  // check below turns into an ordinary failure.
  const auto scores = nlohmann::json::parse(ReadAll(data / "saves/scores.json"), nullptr, false);
  ASSERT_TRUE(scores.is_object());
  ASSERT_EQ(scores["bests"].size(), 1u);
  EXPECT_EQ(scores["bests"][0]["track"], "test_steady_ball");
  EXPECT_EQ(scores["bests"][0]["points"], j["points"]);
  EXPECT_EQ(scores["bests"][0]["grade"], j["grade"]);

  // The same result again, in a new process, is no new best; a run that is not won records nothing.
  const GameRun again = RunGame(kWin + data.string());
  EXPECT_EQ(Report(again)["newBest"], false) << again.out;
  const GameRun lost =
      RunGame("--headless --track test_steady_ball --seconds 10 --report - --data-dir " + data.string());
  EXPECT_EQ(Report(lost)["newBest"], false) << lost.out;
  // Compares the whole document, so a second entry or a changed score would show.
  EXPECT_EQ(nlohmann::json::parse(ReadAll(data / "saves/scores.json")), scores);
  fs::remove_all(data);
}

TEST(PersonalBestsBinaryTest, ADamagedScoresFileIsSetAsideAndTheRunStillCounts) {
  const fs::path data = TempDir("damaged");
  fs::create_directories(data / "saves");
  // The JSON breaks off inside the array. The temporary stream closes at the end of the statement,
  // so the text is on disk before the game starts.
  std::ofstream(data / "saves/scores.json") << "{\"format\": \"tempo-table-scores\", \"bests\": [";
  const GameRun r = RunGame(kWin + data.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(Report(r)["newBest"], true);
  EXPECT_EQ(ReadAll(data / "saves/scores.json.unreadable"),
            "{\"format\": \"tempo-table-scores\", \"bests\": [");
  EXPECT_TRUE(nlohmann::json::parse(ReadAll(data / "saves/scores.json"), nullptr, false).is_object());
  fs::remove_all(data);
}

}  // namespace
