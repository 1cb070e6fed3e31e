// The save commands: show, reset and set-stage on the file under the data folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "game/persistence/SaveCommands.h"
#include "game/persistence/SaveFileFormat.h"
#include "game/persistence/SerializationManager.h"
#include "tests/unit/persistence/PersistenceTestSupport.h"

namespace tt::game {
namespace {

using namespace tt::game::testing;

// Runs RunSaveCommand in process, with string streams in place of the console, and judges each
// command by its exit code, its two texts and the bytes left on disk. The fixture's TempDataDir
// redirects Application::persistentDataPath before a test body starts, so Path() and the commands
// resolve to the same throw-away file. Expected contents are made by changing a record in memory
// and passing it to WriteSaveStream, so that comparing bytes also shows that no other member
// moved. Files the commands must refuse are written as raw bytes or built with BuildStream.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// Both streams are local to the call, so an Outcome holds no text from an earlier command.
Outcome RunCommand(const std::string& verb, std::vector<std::string> args = {}) {
  std::ostringstream out, err;
  const int code = RunSaveCommand(verb, args, out, err);
  return {code, out.str(), err.str()};
}

class SaveCommandsTest : public ::testing::Test {
 protected:
  std::string Path() const { return SerializationManager::SavePath(std::string(kSaveFileName)); }
  // A file that cannot be opened reads as an empty vector, the same as a zero-length one. Tests
  // that need to tell these apart ask std::filesystem::exists.
  Bytes OnDisk() const { return ReadAll(Path()); }
  TempDataDir dir;
};

TEST_F(SaveCommandsTest, TheSceneSaveNameIsFixedAndNotEmpty) {
  EXPECT_FALSE(kSaveFileName.empty());
  EXPECT_EQ(kSaveFileName.find('/'), std::string_view::npos);
}

TEST_F(SaveCommandsTest, ShowPrintsEveryFieldInFileOrderAndTheFiveProperties) {
  SaveData r = DistinctRecord();
  // 0.2 has no exact float form. Widened to double before printing it would come out as
  // 0.20000000298..., which the text check further down catches.
  r.vibration = 0.2f;
  // These calls replace the coded ints of DistinctRecord, so both true and false turn up among the
  // properties; false is stored as 0 for ShowGirl and as -1 for VibrationOn.
  r.TutorialPassed(true);
  r.ShowGirl(false);
  r.LanguageWasChanged(true);
  r.VibrationOn(false);
  r.InterpolateBall(true);
  SerializationManager::Save(std::string(kSaveFileName), r);

  const auto o = RunCommand("show");
  ASSERT_EQ(o.code, 0) << o.err;
  // The ordered variant keeps the keys as they stand in the text. Plain json would sort them by
  // name, and the comparison with Members() could no longer check the file order.
  const auto doc = nlohmann::ordered_json::parse(o.out);
  EXPECT_EQ(doc["file"], Path());
  const auto& fields = doc["fields"];
  ASSERT_EQ(fields.size(), SaveData::kMemberCount);
  size_t i = 0;
  for (const auto& item : fields.items()) {
    const std::string& name = item.key();
    const auto& value = item.value();
    const auto& m = SaveData::Members()[i++];
    ASSERT_EQ(name, m.name);
    if (m.type == SaveData::MemberType::Int32) {
      ASSERT_TRUE(value.is_number_integer()) << name;
      EXPECT_EQ(value.get<int64_t>(), r.*m.intField) << name;
    } else {
      EXPECT_EQ(value.get<float>(), r.*m.floatField) << name;
    }
  }
  // The comma belongs to the searched text: without it, 0.2 followed by further digits would match
  // as well.
  EXPECT_NE(o.out.find("\"vibration\": 0.2,"), std::string::npos) << "floats print as the value set";
  EXPECT_EQ(doc["properties"], (nlohmann::ordered_json{{"TutorialPassed", true},
                                                       {"ShowGirl", false},
                                                       {"LanguageWasChanged", true},
                                                       {"VibrationOn", false},
                                                       {"InterpolateBall", true}}));
}

TEST_F(SaveCommandsTest, ShowWithoutAFileShowsTheDefaultsAndWritesNothing) {
  const auto o = RunCommand("show");
  ASSERT_EQ(o.code, 0) << o.err;
  const auto doc = nlohmann::json::parse(o.out);
  EXPECT_EQ(doc["fields"]["stage"], 1);
  EXPECT_EQ(doc["fields"]["background"], 3);
  EXPECT_EQ(doc["fields"]["languageWasChanged"], -1);
  EXPECT_FALSE(std::filesystem::exists(dir.saves()));
}

TEST_F(SaveCommandsTest, ResetWritesTheResetRecordEvenOverADamagedFile) {
  // Too short even for the stream header, which takes 17 bytes as BuildStream writes it: one tag
  // byte and four 32-bit numbers.
  WriteAll(Path(), Bytes{0, 1, 2});
  const auto o = RunCommand("reset");
  ASSERT_EQ(o.code, 0) << o.err;
  SaveData expected;
  // Not the same as SaveData{}: the reset leaves background at 0, where a new record has 3, so a
  // command that saved plain defaults would fail here.
  expected.ResetSaveWOSaving();
  EXPECT_EQ(OnDisk(), WriteSaveStream(expected));
  const std::string aside = SerializationManager::UnreadablePath(std::string(kSaveFileName));
  EXPECT_EQ(ReadAll(aside), (Bytes{0, 1, 2})) << "the damaged file is kept";
  EXPECT_NE(o.out.find("kept as " + aside), std::string::npos) << o.out;
}

TEST_F(SaveCommandsTest, SetStageChangesOnlyTheStage) {
  SaveData r = DistinctRecord();
  SerializationManager::Save(std::string(kSaveFileName), r);
  // Both ends of the accepted range and one value inside it. Each round starts from the file the
  // round before it left.
  for (const char* stage : {"1", "15", "7"}) {
    const auto o = RunCommand("set-stage", {stage});
    ASSERT_EQ(o.code, 0) << o.err;
    r.stage = std::stoi(stage);
    EXPECT_EQ(OnDisk(), WriteSaveStream(r)) << stage;
  }
}

TEST_F(SaveCommandsTest, SetStageWithoutAFileStartsFromTheDefaults) {
  ASSERT_EQ(RunCommand("set-stage", {"4"}).code, 0);
  SaveData expected;
  expected.stage = 4;
  EXPECT_EQ(OnDisk(), WriteSaveStream(expected));
}

TEST_F(SaveCommandsTest, BadStageIsAClearErrorAndChangesNothing) {
  SerializationManager::Save(std::string(kSaveFileName), DistinctRecord());
  const Bytes before = OnDisk();
  // 0 and 16 lie just outside the range. "3.5", "3 " and "1e1" begin with a valid stage and would
  // pass a parser that stops at the first odd character; " 3" and "+3" are forms std::stoi
  // accepts.
  const std::vector<std::string> bad = {"0",  "16", "-1", "abc", "3.5",         "",
                                        " 3", "3 ", "+3", "0x3", "99999999999", "1e1"};
  for (const auto& stage : bad) {
    const auto o = RunCommand("set-stage", {stage});
    EXPECT_NE(o.code, 0) << "'" << stage << "'";
    EXPECT_NE(o.err.find("1 to 15"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("'" + stage + "'"), std::string::npos) << "names what was given: " << o.err;
    EXPECT_EQ(OnDisk(), before) << "'" << stage << "'";
  }
}

TEST_F(SaveCommandsTest, BadStageWithoutAFileCreatesNone) {
  EXPECT_NE(RunCommand("set-stage", {"20"}).code, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.saves()));
}

TEST_F(SaveCommandsTest, WrongArgumentCountsAreErrors) {
  // No file exists beforehand, so a command that went on to save in spite of the error would
  // create the folder checked below.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"set-stage", {}}, {"set-stage", {"3", "4"}}, {"show", {"x"}}, {"reset", {"now"}}, {"wipe", {}}};
  for (const auto& [verb, args] : cases) {
    const auto o = RunCommand(verb, args);
    EXPECT_NE(o.code, 0) << verb;
    EXPECT_FALSE(o.err.empty()) << verb;
    EXPECT_FALSE(std::filesystem::exists(dir.saves())) << verb;
  }
}

// A file the game could not use is not silently replaced by set-stage (which would lose it) nor
// shown as if it were the defaults.
TEST_F(SaveCommandsTest, UnusableFileIsReportedAndLeftAlone) {
  StreamLayout other;
  other.className = "Something";
  const Bytes good = WriteSaveStream(SaveData{});
  const std::vector<std::pair<const char*, Bytes>> files = {
      {"damaged", Bytes(good.begin(), good.begin() + 50)},
      {"empty", {}},
      {"another class", BuildStream(other)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    // Written once for both verbs, so set-stage meets the file as show left it.
    WriteAll(Path(), bytes);
    for (const auto& [verb, args] :
         std::vector<std::pair<std::string, std::vector<std::string>>>{{"show", {}}, {"set-stage", {"5"}}}) {
      const auto o = RunCommand(verb, args);
      EXPECT_EQ(o.code, 1) << verb;
      EXPECT_TRUE(o.out.empty()) << verb;
      EXPECT_NE(o.err.find(Path()), std::string::npos) << o.err;
      EXPECT_EQ(OnDisk(), bytes) << verb;
    }
  }
}

TEST_F(SaveCommandsTest, SaveThatCannotBeWrittenIsReported) {
  WriteAll(dir.saves(), Bytes{'x'});  // a file where the folder should be
  const auto o = RunCommand("reset");
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("could not save"), std::string::npos) << o.err;
}

TEST_F(SaveCommandsTest, NoDataFolderIsAnError) {
  // TempDataDir keeps its own copy of the folder and of the earlier path, so clearing this affects
  // neither the clean-up nor later tests.
  Application::persistentDataPath.clear();
  const auto o = RunCommand("show");
  EXPECT_NE(o.code, 0);
  EXPECT_NE(o.err.find("--data-dir"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace tt::game
