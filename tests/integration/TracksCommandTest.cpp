// `tempo-table tracks`: the free-play list printed in the music player's order, for the saved
// progress, on a copy of the content whose titles differ only in case, accents and punctuation.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <optional>
#include <string>
#include <vector>
#include "GameRunSupport.h"

namespace fs = std::filesystem;

namespace {

using CommandRun = tt::testing_binary::GameRun;
CommandRun Tracks(const std::string& args) { return tt::testing_binary::RunGame("tracks " + args); }


// Splits the printed output into one row per line and one cell per tab. An empty cell between two
// tabs is kept, but one after a trailing tab is not: "a\t\tb" gives three cells, "a\t" gives one.
std::vector<std::vector<std::string>> Lines(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream cellsIn(line);
    std::string cell;
    while (std::getline(cellsIn, cell, '\t')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

class TracksCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders.
    root = fs::temp_directory_path() / ("tt-tracks-" + std::to_string(::getpid()));
    fs::remove_all(root);
    assets = root / "assets";
    data = root / "data";
    fs::create_directories(assets / "content");
    fs::create_directories(data);
    const fs::path real = fs::path(TT_BINARY_DIR) / "assets";
    // Everything but the records is shared with the real content.
    for (const auto& e : fs::directory_iterator(real))
      if (e.path().filename() != "content") fs::create_symlink(e.path(), assets / e.path().filename());
    for (const auto& e : fs::directory_iterator(real / "content")) {
      // Left out because SetUp writes its own version below.
      if (e.path().filename() == "tracks.json") continue;
      if (e.is_directory())
        fs::create_directory_symlink(e.path(), assets / "content" / e.path().filename());
      else
        fs::copy_file(e.path(), assets / "content" / e.path().filename());
    }
    std::ifstream in(real / "content" / "tracks.json");
    nlohmann::json tracks = nlohmann::json::parse(in);
    // A copy, not a reference: the loop appends to the same array, which may move its elements.
    const nlohmann::json model = tracks["tracks"][0];
    const char* titles[] = {"zebra", "Éclair", "apple pie", "Apple", "Zebra", "eclair", "Äpple", "apple"};
    int i = 0;
    for (const char* title : titles) {
      nlohmann::json t = model;
      // The index ties the fields together: "apple pie" is order_2 by "Artist 2" at 102 BPM.
      t["id"] = "order_" + std::to_string(i);
      t["track"] = title;
      t["artist"] = "Artist " + std::to_string(i);
      t["bpm"] = 100 + i;
      tracks["tracks"].push_back(t);
      // Listed as free too, so that a fresh save shows the added tracks.
      tracks["tracksFree"].push_back(t["id"]);
      ++i;
    }
    freeCount = tracks["tracksFree"].size();
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test runs the game.
    std::ofstream(assets / "content" / "tracks.json") << tracks.dump(2);
  }
  // Removing the tree deletes the links themselves, not the real assets they point to.
  void TearDown() override { fs::remove_all(root); }
  std::string Where() const { return " --assets " + assets.string() + " --data-dir " + data.string(); }

  fs::path root, assets, data;
  size_t freeCount = 0;
};

TEST_F(TracksCommand, TitleOrderIsTheCultureOrderNotTheByteOrder) {
  // The order an English reader expects: in Norwegian, Danish or Swedish Ä is a letter after Z, so
  // the game runs in the culture the test means, not the machine's.
  const char* was = ::getenv("LC_ALL");
  // Copied into a string, since the pointer from getenv may not survive the setenv below.
  const std::optional<std::string> before = was ? std::optional<std::string>(was) : std::nullopt;
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  // Restores the variable on every way out, including the early return of a failed ASSERT. It
  // refers to the optional above, which must therefore outlive it.
  struct PutBack {
    const std::optional<std::string>& value;
    ~PutBack() { value ? ::setenv("LC_ALL", value->c_str(), 1) : ::unsetenv("LC_ALL"); }
  } putBack{before};
  const CommandRun r = Tracks("--sort track" + Where());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::vector<std::string> ours;
  for (const auto& cells : Lines(r.out)) {
    ASSERT_EQ(cells.size(), 4u) << r.out;
    // Keeps only the rows whose artist starts with the fixture's prefix, so the real tracks don't
    // enter the comparison.
    if (cells[0].rfind("Artist ", 0) == 0) ours.push_back(cells[1]);
  }
  // Accents and case only break ties between equal letters: "Äpple" comes before "apple pie",
  // where byte order would put it after "zebra".
  EXPECT_EQ(ours, (std::vector<std::string>{"apple", "Apple", "Äpple", "apple pie", "eclair", "Éclair", "zebra",
                                            "Zebra"}));
  const CommandRun down = Tracks("--sort track --descending" + Where());
  std::vector<std::string> reversed;
  for (const auto& cells : Lines(down.out))
    if (cells[0].rfind("Artist ", 0) == 0) reversed.push_back(cells[1]);
  // The exact mirror of the ascending list, ties included: "Zebra" now precedes "zebra".
  EXPECT_EQ(reversed, (std::vector<std::string>{"Zebra", "zebra", "Éclair", "eclair", "apple pie", "Äpple",
                                                "Apple", "apple"}));
}

TEST_F(TracksCommand, FreshSaveListsOnlyFreeTracksByTempoWithRowTexts) {
  const CommandRun r = Tracks(Where());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto rows = Lines(r.out);
  // Equality catches both a locked track that is listed and a free one that is missing.
  ASSERT_EQ(rows.size(), freeCount);
  float last = -1;
  for (const auto& cells : rows) {
    ASSERT_EQ(cells.size(), 4u);
    // stof reads the leading number and ignores the rest, so "102 BPM" gives 102. Equal tempos may
    // follow each other.
    const float bpm = std::stof(cells[2]);
    EXPECT_GE(bpm, last);
    last = bpm;
    EXPECT_NE(cells[2].find(" BPM"), std::string::npos);
    EXPECT_NE(cells[3].find(':'), std::string::npos);
  }
}

TEST_F(TracksCommand, BadArgumentsAndUnreadableSavesAreClearErrors) {
  EXPECT_NE(Tracks("--sort colour" + Where()).exitCode, 0);
  // SetUp makes only the data folder, so the saves folder has to exist before the broken save is
  // written.
  fs::create_directories(data / "saves");
  std::ofstream(data / "saves" / "progress.save") << "not a save file";
  const CommandRun r = Tracks(Where());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("progress.save"), std::string::npos) << r.out;
}

}  // namespace
