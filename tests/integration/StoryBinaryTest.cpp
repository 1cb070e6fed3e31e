// The story's own paths through the real game binary: the tutorial run, the ending film, the whole
// story played through the phone, and the clips they cannot do without.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>
#include "GameRunSupport.h"

namespace fs = std::filesystem;

namespace {

using tt::testing_binary::GameRun;
using tt::testing_binary::TempDir;
GameRun RunStory(const std::string& args) { return tt::testing_binary::RunGame(args); }



const fs::path kAssets = fs::path(TT_BINARY_DIR) / "assets";

nlohmann::json LastJson(const std::string& out) {
  const auto start = out.rfind("\n{");
  return nlohmann::json::parse(start == std::string::npos ? out : out.substr(start + 1), nullptr, false);
}

// The shipped assets as links, with one audio file left out.
fs::path AssetsWithout(const std::string& audioFile) {
  const fs::path dir = TempDir("assets-" + audioFile) / "assets";
  fs::create_directories(dir / "audio");
  for (const auto& e : fs::directory_iterator(kAssets))
    if (e.path().filename() != "audio") fs::create_directory_symlink(e.path(), dir / e.path().filename());
  for (const auto& e : fs::directory_iterator(kAssets / "audio"))
    if (e.path().filename() != audioFile) fs::create_symlink(e.path(), dir / "audio" / e.path().filename());
  return dir;
}

TEST(StoryBinaryTest, AMissingVoiceOrEndingClipStopsTheGameNamingIt) {
  for (const char* file : {"voice_left_en.ogg", "voice_center_ru.ogg", "ending_theme.ogg"}) {
    const fs::path assets = AssetsWithout(file);
    const fs::path data = TempDir(std::string("missing-data-") + file);
    const GameRun r = RunStory("--headless --frames 5 --assets " + assets.string() + " --data-dir " + data.string());
    EXPECT_NE(r.exitCode, 0) << file;
    EXPECT_NE(r.out.find(file), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string(file).rfind("voice", 0) == 0 ? "voice clip" : "ending clip"), std::string::npos)
        << r.out;
    fs::remove_all(assets.parent_path());
    fs::remove_all(data);
  }
}

TEST(StoryBinaryTest, AnAutoplayedTutorialIsWonAndItsPassSaved) {
  const fs::path data = TempDir("tutorial");
  const GameRun r = RunStory("--headless --autoplay --track tutorial_warm_up --report - --log --data-dir " + data.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(LastJson(r.out)["won"], true) << r.out;
  EXPECT_NE(r.out.find("tutorial passed saved"), std::string::npos);
  const GameRun show = RunStory("save show --data-dir " + data.string());
  const auto save = LastJson("\n" + show.out);
  ASSERT_TRUE(save.is_object()) << show.out;
  EXPECT_EQ(save["properties"]["TutorialPassed"], true) << show.out;
  fs::remove_all(data);
}

TEST(StoryBinaryTest, TheEndingPlaysToItsMusicsEndAndReturnsToTheMainScene) {
  const fs::path data = TempDir("ending");
  // Halfway through, the film is still on: there is no run to report on, only where the game stood.
  const GameRun during = RunStory("--headless --scene ending --seconds 40 --report - --data-dir " + data.string());
  ASSERT_EQ(during.exitCode, 0) << during.out;
  const auto still = LastJson(during.out);
  ASSERT_TRUE(still.is_object()) << during.out;
  EXPECT_EQ(still.value("scene", ""), "Ending") << during.out;
  EXPECT_FALSE(still.contains("track")) << during.out;
  const GameRun after = RunStory("--headless --scene ending --report - --data-dir " + data.string());
  ASSERT_EQ(after.exitCode, 0) << after.out;
  const auto j = LastJson(after.out);
  ASSERT_TRUE(j.is_object()) << after.out;
  EXPECT_TRUE(j.contains("track")) << "the main scene is back after the music: " << after.out;
  fs::remove_all(data);
}

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// From a new save, the demonstration goes through the phone as a player would: Messages, the
// tutorial's conversation, Play; Home after its win; then the story's conversation, Play and Next
// after each win, stage by stage, until the last win plays the ending and the main scene is back.
TEST(StoryBinaryTest, TheWholeStoryIsPlayedThroughThePhoneToTheEndingAndBack) {
  const fs::path data = TempDir("whole-story");
  const GameRun r = RunStory("--headless --autoplay --story --log --seed 3 --report - --data-dir " + data.string());
  ASSERT_EQ(r.exitCode, 0) << r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0);
  const std::vector<std::string> lines = Lines(r.out);
  auto count = [&](const char* text) { return std::count(lines.begin(), lines.end(), std::string(text)); };
  EXPECT_EQ(count("win"), 16) << "the tutorial and the fifteen stages";
  EXPECT_EQ(count("tutorial passed saved"), 1);
  // The run kinds in the order the win screen was arranged for them: the tutorial, then the story.
  const auto tutorial = std::find(lines.begin(), lines.end(), "Tutorial");
  const auto storyMode = std::find(lines.begin(), lines.end(), "StoryMode");
  ASSERT_NE(tutorial, lines.end());
  ASSERT_NE(storyMode, lines.end());
  EXPECT_LT(tutorial, storyMode);
  EXPECT_EQ(count("load"), 2) << "the main scene read the save again after the ending";
  const auto report = LastJson(r.out);
  ASSERT_TRUE(report.is_object()) << r.out;
  EXPECT_EQ(report["won"], false) << "the fresh main scene waits in the phone";

  const GameRun show = RunStory("save show --data-dir " + data.string());
  const auto save = LastJson("\n" + show.out);
  ASSERT_TRUE(save.is_object()) << show.out;
  EXPECT_EQ(save["fields"]["stage"], 1) << "the story starts over";
  EXPECT_EQ(save["fields"]["openedStages"], 15) << "the last stage's win does not count it past 15";
  EXPECT_EQ(save["properties"]["TutorialPassed"], true);

  // Free play now lists every story track but the last, which the next pass opens.
  const GameRun list = RunStory("tracks --data-dir " + data.string());
  ASSERT_EQ(list.exitCode, 0) << list.out;
  const std::vector<std::string> rows = Lines(list.out);
  EXPECT_EQ(rows.size(), 14u + 6u) << list.out;
  auto listed = [&](const std::string& title) {
    return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.find(title) != std::string::npos; });
  };
  EXPECT_TRUE(listed("Overdrive Court"));
  EXPECT_FALSE(listed("Final Boss Volley"));
  fs::remove_all(data);
}

TEST(StoryBinaryTest, TheStoryDemonstrationRefusesChoicesItCannotHonour) {
  const struct {
    const char* args;
    const char* says;
  } cases[] = {{"--headless --story", "--autoplay"},
               {"--headless --story --autoplay --track first_serve", "--track"},
               {"--headless --story --autoplay --scene ending", "--scene"},
               {"--headless --story --autoplay --record out.json", "recorded"}};
  const fs::path data = TempDir("story-refused");
  for (const auto& c : cases) {
    const GameRun r = RunStory(std::string(c.args) + " --data-dir " + data.string());
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
  fs::remove_all(data);
}

}  // namespace
