/*
 * Tests the personal bests by what ends up on disk. Wins go in through one ScoresFile and are
 * checked through another that is loaded afterwards, so a value held only in memory would not
 * pass. The tests for damaged files write the scores file by hand, call Load, and then look for
 * the old bytes under a suffixed name beside it. Each test makes its TempDataDir before it loads
 * or writes anything.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PersistenceTestSupport.h"
#include "game/persistence/ScoresFile.h"

namespace tt::game::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  // Binary mode keeps the bytes exact for the comparisons. A file that cannot be opened reads as
  // an empty string.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the caller goes on to Load it.
  std::ofstream(p, std::ios::binary) << text;
}

TEST(ScoresFileTest, BestsImproveFieldByFieldAndSurviveARestart) {
  TempDataDir dir;
  struct Run {
    const char* mode;
    float points, accuracy;
    EnumHitGrade grade;
    bool newBest;
    float bestPoints, bestAccuracy;
    EnumHitGrade bestGrade;
  };
  using G = EnumHitGrade;
  // The rows build on each other, so their order matters. After the second row the stored best is
  // 100 points from the first run with 0.90 accuracy from the second, a mix no single run made.
  // The Hard row wins with RetryHit but expects Good to be stored.
  const Run runs[] = {
      {"Normal", 100, 0.80f, G::Good, true, 100, 0.80f, G::Good},    // the first win is a best
      {"Normal", 50, 0.90f, G::Great, false, 100, 0.90f, G::Great},  // worse points: not a best
      {"Normal", 100, 0.70f, G::Good, false, 100, 0.90f, G::Great},  // equal points: not a best
      {"Normal", 150, 0.75f, G::Good, true, 150, 0.90f, G::Great},   // more points: a best
      {"Hard", 10, 0.5f, G::RetryHit, true, 10, 0.5f, G::Good},      // another mode is its own
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(std::to_string(r.points) + " in " + r.mode);
    ScoresFile scores;  // each run in a fresh game: what it knows comes from the file
    scores.Load();
    // The result speaks of points alone: the 50-point run returns false, yet its better accuracy
    // and grade must still reach the file.
    EXPECT_EQ(scores.RecordWin("steady", r.mode, r.points, r.accuracy, r.grade), r.newBest);
    ScoresFile reread;
    reread.Load();
    const PersonalBest* best = reread.Find("steady", r.mode);
    ASSERT_NE(best, nullptr);
    EXPECT_FLOAT_EQ(best->points, r.bestPoints);
    EXPECT_FLOAT_EQ(best->accuracy, r.bestAccuracy);
    EXPECT_EQ(best->grade, r.bestGrade);
  }
  ScoresFile other;
  other.Load();
  EXPECT_EQ(other.Find("another track", "Normal"), nullptr);
}

TEST(ScoresFileTest, AFileThatDoesNotLoadIsSetAsideAndANewOneStartedLeavingTheSaveAlone) {
  const std::string good =
      ScoresFile::ToJson({{{"steady", "Normal"}, PersonalBest{5, 0.5f, EnumHitGrade::Good}}});
  struct Case {
    const char* name;
    std::string text;
  };
  std::string grown = good;
  // 12 is the length of the text searched for. If ToJson wrote it differently, find would give
  // npos and replace would throw, so the case cannot run on unchanged text.
  grown.replace(grown.find("\"version\": 1"), 12, "\"version\": 2");
  std::string badGrade = good;
  badGrade.replace(badGrade.find("\"Good\""), 6, "\"Superb\"");
  // The binary text starts with a zero byte, so its length is given; without it the string would
  // be empty.
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"binary", std::string("\x00\xff\x13\x37", 4)},
      {"another program's", R"({"highscores": [1, 2, 3]})"},
      {"newer version", grown},
      {"unknown grade", badGrade},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case: a file set aside by an earlier one would push the next to a
    // numbered name.
    TempDataDir dir;
    const fs::path path = ScoresFile::Path();
    const fs::path save = dir.saves() / "game.save";
    WriteAll(save, "the player's save");
    WriteAll(path, c.text);
    ScoresFile scores;
    scores.Load();
    EXPECT_EQ(scores.Find("steady", "Normal"), nullptr);
    EXPECT_EQ(ReadAll(path.string() + ScoresFile::kUnreadableSuffix), c.text);
    // 3 points are fewer than the 5 in the good text, so a new best here shows that nothing was
    // taken over from the rejected file.
    EXPECT_TRUE(scores.RecordWin("steady", "Normal", 3, 0.3f, EnumHitGrade::Good));
    ScoresFile reread;
    reread.Load();
    ASSERT_NE(reread.Find("steady", "Normal"), nullptr);
    EXPECT_FLOAT_EQ(reread.Find("steady", "Normal")->points, 3);
    EXPECT_EQ(ReadAll(save), "the player's save");
  }
}

TEST(ScoresFileTest, BestsWrittenByAnotherCopyOfTheGameMeanwhileAreKept) {
  TempDataDir dir;
  ScoresFile first, second;
  first.Load();
  second.Load();
  EXPECT_TRUE(first.RecordWin("a", "Normal", 10, 0.5f, EnumHitGrade::Good));
  EXPECT_TRUE(second.RecordWin("b", "Normal", 20, 0.5f, EnumHitGrade::Good));
  // This copy loaded before "a" was won and never loads again, so it can only refuse 5 points by
  // having picked up the other copy's 10 from the file while recording.
  EXPECT_FALSE(second.RecordWin("a", "Normal", 5, 0.5f, EnumHitGrade::Good));
  ScoresFile reread;
  reread.Load();
  ASSERT_NE(reread.Find("a", "Normal"), nullptr);
  EXPECT_FLOAT_EQ(reread.Find("a", "Normal")->points, 10);
  ASSERT_NE(reread.Find("b", "Normal"), nullptr);
}

// Copies of the game winning side by side into one folder: each read-merge-write holds the file's
// lock, so no copy writes over a best another merged meanwhile (13 of 360 were lost without it).
TEST(ScoresFileTest, CopiesOfTheGameWinningSideBySideLoseNoBest) {
  TempDataDir dir;
  constexpr int kCopies = 4, kTracks = 60;
  std::vector<pid_t> children;
  for (int copy = 0; copy < kCopies; ++copy) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child must end inside this block, or it would go on to fork copies of its own. _exit
    // also skips the destructor of dir and gtest's own ending, which belong to the parent.
    if (pid == 0) {
      ScoresFile scores;
      scores.Load();
      for (int t = 0; t < kTracks; ++t) {
        scores.RecordWin("copy" + std::to_string(copy) + "-track" + std::to_string(t), "Normal", 10.0f + t, 0.5f,
                         EnumHitGrade::Good);
        // Everyone also improves one shared best: the highest must stand.
        scores.RecordWin("shared", "Normal", static_cast<float>(copy * kTracks + t), 0.5f, EnumHitGrade::Good);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ScoresFile reread;
  reread.Load();
  int lost = 0;
  for (int copy = 0; copy < kCopies; ++copy)
    for (int t = 0; t < kTracks; ++t)
      lost += reread.Find("copy" + std::to_string(copy) + "-track" + std::to_string(t), "Normal") == nullptr;
  EXPECT_EQ(lost, 0) << "of " << kCopies * kTracks;
  ASSERT_NE(reread.Find("shared", "Normal"), nullptr);
  // The last copy's last win is the highest: 3 * 60 + 59 = 239, which is 4 * 60 - 1.
  EXPECT_FLOAT_EQ(reread.Find("shared", "Normal")->points, kCopies * kTracks - 1);
  // A copy that had met a half-written file would have set it aside under this name.
  EXPECT_FALSE(fs::exists(ScoresFile::Path() + ".unreadable"));
}

// A second file that does not load is kept beside the first, never over it.
TEST(ScoresFileTest, EachFileSetAsideIsKeptUnderItsOwnNumber) {
  TempDataDir dir;
  const std::string path = ScoresFile::Path();
  for (const char* text : {"first broken", "second broken", "third broken"}) {
    WriteAll(path, text);
    ScoresFile().Load();
  }
  EXPECT_EQ(ReadAll(path + ".unreadable"), "first broken");
  EXPECT_EQ(ReadAll(path + ".unreadable.2"), "second broken");
  EXPECT_EQ(ReadAll(path + ".unreadable.3"), "third broken");
}

}  // namespace
}  // namespace tt::game::testing
