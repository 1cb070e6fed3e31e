// The story's own paths through the real game binary: the tutorial run, the ending film and the
// clips they cannot do without.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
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

}  // namespace
