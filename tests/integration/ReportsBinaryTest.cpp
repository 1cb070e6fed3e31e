// What the binary reports and shows when a user scripts it without choosing everything: a run that
// never started, demonstration play with no track, both balls of Double, and the ending film on its
// own in the saved language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GameRunSupport.h"
#include "engine/core/Application.h"
#include "game/persistence/SaveCommands.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"

namespace {

using namespace tt::testing_binary;

TEST(ReportsBinaryTest, ARunThatNeverStartedHasNoGradeAndSaysSo) {
  const fs::path data = TempDir("never-started");
  const GameRun r = RunGame("--headless --frames 600 --report - --data-dir " + data.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto j = Report(r);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j.value("started", true), false) << "the report says the run never started";
  EXPECT_TRUE(j["grade"].is_null()) << j.dump();
  EXPECT_EQ(j["won"], false);
  fs::remove_all(data);
}

TEST(ReportsBinaryTest, AutoplayWithoutATrackPressesTheHomeScreensPlayAndWins) {
  const fs::path data = TempDir("home-play");
  const GameRun r = RunGame("--headless --autoplay --report - --data-dir " + data.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto j = Report(r);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j.value("started", false), true);
  EXPECT_EQ(j["won"], true);
  EXPECT_EQ(j["grade"], "Perfect");
  EXPECT_GT(j["hits"]["girl"].get<int>(), 10);
  // Well short of the cap a run that never starts waits for.
  EXPECT_LT(j["frames"].get<int>(), 20000);
  fs::remove_all(data);
}

TEST(ReportsBinaryTest, DoubleCountsTheReturnsOfBothBalls) {
  const fs::path data = TempDir("double-hits");
  auto run = [&](const char* mode) {
    const GameRun r = RunGame(std::string("--headless --autoplay --track first_serve --seed 3 --report - --mode ") +
                              mode + " --data-dir " + data.string());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return Report(r);
  };
  const auto normal = run("Normal");
  const auto twice = run("Double");
  ASSERT_EQ(normal["won"], true);
  ASSERT_EQ(twice["won"], true);
  // The second ball flies the same track a beat apart: nearly as many returns again, each side.
  for (const char* side : {"girl", "boy"})
    EXPECT_GT(twice["hits"][side].get<int>(), normal["hits"][side].get<int>() * 18 / 10) << side;
  fs::remove_all(data);
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReportsBinaryTest, TheEndingOnItsOwnTakesTheSavedLanguage) {
  // The same moments of the film from a save in English and one in Russian: a title between them
  // reads differently.
  auto shots = [](int language, const std::string& name) {
    const fs::path data = TempDir(name);
    const std::string before = tt::Application::persistentDataPath;
    tt::Application::persistentDataPath = data.string();
    tt::game::SaveData record;
    record.language = language;
    record.LanguageWasChanged(true);
    EXPECT_TRUE(tt::game::SerializationManager::Save(std::string(tt::game::kSaveFileName), record));
    tt::Application::persistentDataPath = before;
    std::string pictures;
    for (int s : {12, 24, 36}) {
      const fs::path shot = data / ("at" + std::to_string(s) + ".png");
      const GameRun r = RunGame("--headless --seed 1 --scene ending --seconds " + std::to_string(s) + " --screenshot " +
                                shot.string() + " --data-dir " + data.string());
      EXPECT_EQ(r.exitCode, 0) << r.out;
      pictures += ReadAll(shot);
    }
    fs::remove_all(data);
    return pictures;
  };
  const std::string english = shots(0, "ending-en");
  const std::string russian = shots(1, "ending-ru");
  ASSERT_FALSE(english.empty());
  EXPECT_NE(english, russian);
}

}  // namespace
