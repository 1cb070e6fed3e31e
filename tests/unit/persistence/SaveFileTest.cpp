// The save file on disk and the components around it: where the file goes, what loading makes
// current, what is logged, and what a failed save leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Scene.h"
#include "game/persistence/SaveDataEditor.h"
#include "game/persistence/SaveDataVisualiser.h"
#include "game/persistence/SaveFileFormat.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/persistence/SerializationManager.h"
#include "tests/unit/persistence/PersistenceTestSupport.h"

namespace tt::game {
namespace {

namespace fs = std::filesystem;
using namespace tt::game::testing;

// Directory iteration has no guaranteed order, so the names are sorted and the expected lists in
// the tests must be written in sorted order too. Subfolders are listed like files, and a folder
// that does not exist makes the iterator throw.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The current record belongs to the whole process and outlives a test, so each test starts by
// resetting it. The data folder is a member, so it is already in place when SetUp runs and is
// removed with the fixture, along with anything a test saved under it.
class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override { SaveData::current().ResetSaveWOSaving(); }
  TempDataDir dir;
};

TEST_F(SaveFileTest, PathIsDataPathSavesNameAndExtension) {
  EXPECT_EQ(SerializationManager::SavePath("slot"), dir.root().string() + "/saves/slot.save");
  EXPECT_EQ(SerializationManager::SaveFolder(), dir.root().string() + "/saves");
}

TEST_F(SaveFileTest, FirstSaveCreatesTheFolderAndOnlyTheNamedFile) {
  // The data folder itself may be new too (a fresh --data-dir).
  Application::persistentDataPath = (dir.root() / "new" / "data").string();
  // The new path lies inside the temporary root, so the folder's destructor removes it as well and
  // puts the previous data path back.
  Scene scene("s", 1);
  auto* manager = scene.CreateGameObject("save")->AddComponent<SaveLoadManager>("slot");
  scene.Activate();
  manager->SaveGame();
  const fs::path saves = dir.root() / "new" / "data" / "saves";
  EXPECT_EQ(FolderEntries(saves), std::vector<std::string>{"slot.save"});
  // Comparing with the writer's own output shows that the file is the bare stream, with nothing
  // before or after it.
  EXPECT_EQ(ReadAll(saves / "slot.save"), WriteSaveStream(SaveData::current()));
}

TEST_F(SaveFileTest, EmptySaveNameWritesDotSave) {
  ASSERT_TRUE(SerializationManager::Save("", SaveData{}));
  EXPECT_EQ(FolderEntries(dir.saves()), std::vector<std::string>{".save"});
  auto back = SerializationManager::Load("");
  ASSERT_TRUE(back);
  EXPECT_EQ(MemberBits(*back), MemberBits(SaveData{}));
}

TEST_F(SaveFileTest, SavedRecordLoadsBackBitForBit) {
  // The record gets values that a careless round trip would lose: a negative integer, a float with
  // no exact binary form (the other floats are whole numbers plus a half), and a false that is
  // stored as -1 rather than 0.
  SaveData r = DistinctRecord();
  r.stage = -1;
  r.vibration = 0.2f;
  r.LanguageWasChanged(false);
  ASSERT_TRUE(SerializationManager::Save("slot", r));
  auto back = SerializationManager::Load("slot");
  ASSERT_TRUE(back);
  EXPECT_EQ(MemberBits(*back), MemberBits(r));
}

TEST_F(SaveFileTest, SavingAgainReplacesTheFileAndLeavesNoTemporaryFiles) {
  SaveData r;
  for (int stage = 1; stage <= 5; ++stage) {
    r.stage = stage;
    SerializationManager::Save("slot", r);
  }
  EXPECT_EQ(FolderEntries(dir.saves()), std::vector<std::string>{"slot.save"});
  EXPECT_EQ(SerializationManager::Load("slot")->stage, 5);
}

TEST_F(SaveFileTest, SaveGameLogsSavedAndLoadGameLogsLoad) {
  Scene scene("s", 1);
  auto* manager = scene.CreateGameObject("save")->AddComponent<SaveLoadManager>("slot");
  // The recorder has to exist before the scene is activated, because the load message is logged
  // during activation.
  LogRecorder log;
  scene.Activate();  // Awake loads: no file yet
  SaveData::current().stage = 8;
  manager->SaveGame();
  EXPECT_EQ(log.lines, (std::vector<LogLine>{{LogLevel::Info, "load"}, {LogLevel::Info, "saved"}}));
  EXPECT_EQ(SerializationManager::Load("slot")->stage, 8);
}

TEST_F(SaveFileTest, CreationLoadsTheFileBeforeAnyStartAndDropsUnsavedChanges) {
  SaveData onDisk = DistinctRecord();
  SerializationManager::Save("slot", onDisk);
  SaveData::current().stage = 14;  // changed in memory, never saved

  // Copies the stage it finds when Start runs. Activation loads the file and Start follows in the
  // first Update, so the copy should be the file's 100 and not the 14 left in memory.
  struct StageAtStart : Component {
    int32_t seen = 0;
    void Start() override { seen = SaveData::current().stage; }
  };
  Scene scene("main", 1);
  // Created before the manager, and still it starts with the loaded record.
  auto* early = scene.CreateGameObject("early")->AddComponent<StageAtStart>();
  scene.CreateGameObject("save")->AddComponent<SaveLoadManager>("slot");
  scene.Activate();
  EXPECT_EQ(MemberBits(SaveData::current()), MemberBits(onDisk));
  scene.Update();
  EXPECT_EQ(early->seen, onDisk.stage);
}

TEST_F(SaveFileTest, NoFileLoadsNothingAndLogsOnlyLoad) {
  SaveData::current().stage = 11;
  LogRecorder log;
  // The direct call returns null and logs nothing. The single "load" line checked below comes from
  // LoadGame, which logs it even when there was nothing to load.
  EXPECT_EQ(SerializationManager::Load("slot"), nullptr);
  SaveLoadManager("slot").LoadGame();
  EXPECT_EQ(SaveData::current().stage, 11);
  EXPECT_EQ(log.lines, (std::vector<LogLine>{{LogLevel::Info, "load"}}));
}

// A folder under the save's name is passed over silently, unlike the pipe in a later test, which
// logs the load error.
TEST_F(SaveFileTest, FolderInPlaceOfTheFileCountsAsNoFile) {
  fs::create_directories(dir.saves() / "slot.save");
  LogRecorder log;
  EXPECT_EQ(SerializationManager::Load("slot"), nullptr);
  EXPECT_TRUE(log.lines.empty());
}

// Files the game cannot use: each logs the one error with the full path, and the record in memory
// (the defaults on a first launch) stays current.
TEST_F(SaveFileTest, UnreadableFilesLogTheFailureAndKeepTheCurrentRecord) {
  // The stream must be longer than 200 bytes, because the "cut short" case copies exactly that
  // many from its start.
  const Bytes good = WriteSaveStream(DistinctRecord());
  Bytes oversized = good;
  oversized.resize(SerializationManager::kMaxFileBytes + 1, 0);  // a good stream, then far too much
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"zero-length", {}},
      {"cut short", Bytes(good.begin(), good.begin() + 200)},
      {"text", Bytes{'{', '"', 's', 't', 'a', 'g', 'e', '"', ':', '3', '}'}},
      {"larger than any save", oversized},
  };
  const std::string path = SerializationManager::SavePath("slot");
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteAll(path, bytes);
    // Each round starts from the reset record with the stage set to 12. That differs from the
    // reset value 1 and from the 100 in the good stream, so finding 12 afterwards shows that the
    // load neither reset the record nor took over part of the file.
    SaveData::current().ResetSaveWOSaving();
    SaveData::current().stage = 12;
    LogRecorder log;
    SaveLoadManager("slot").LoadGame();
    // The order matters: the error is logged while the file is being read, and LoadGame adds its
    // own "load" line afterwards, whether or not the read worked.
    EXPECT_EQ(log.lines, (std::vector<LogLine>{{LogLevel::Error, "Failed to load file at " + path},
                                               {LogLevel::Info, "load"}}));
    EXPECT_EQ(SaveData::current().stage, 12);
    EXPECT_EQ(ReadAll(path), bytes) << "the bad file stays until the next save";
  }
}

// A file in the save's place that the game cannot use may be progress a newer version wrote or one
// that can be mended; the first save keeps it aside, says so once, and later saves leave it be.
TEST_F(SaveFileTest, AFileThatDoesNotLoadIsKeptAsideBeforeTheFirstSaveReplacesIt) {
  const Bytes good = WriteSaveStream(DistinctRecord());
  StreamLayout other;
  // This stream is well formed and differs only in its class name. Loading such a file logs no
  // error, yet a save must still set it aside, since it would otherwise overwrite a record it
  // cannot read.
  other.className = "Highscores";
  other.members = MembersOf(DistinctRecord());
  Bytes oversized = good;
  // The filler is not zero, so the byte-for-byte comparison of the kept file would notice a tail
  // that was lost or zeroed.
  oversized.resize(SerializationManager::kMaxFileBytes + 1, 0x5A);
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"cut short", Bytes(good.begin(), good.begin() + 200)},
      {"zero-length", {}},
      {"another kind of record", BuildStream(other)},
      {"larger than any save", oversized},
  };
  const std::string path = SerializationManager::SavePath("slot");
  const std::string aside = SerializationManager::UnreadablePath("slot");
  EXPECT_EQ(aside, path + ".unreadable");
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // The previous round left its kept file here. Without removing it, the check that loading sets
    // nothing aside would fail from the second round on. Removing a file that is not there is no
    // error, so the first round passes too.
    fs::remove(aside);
    WriteAll(path, bytes);
    SaveData::current().ResetSaveWOSaving();
    SaveLoadManager manager("slot");
    manager.LoadGame();
    EXPECT_FALSE(fs::exists(aside)) << "nothing is set aside while the file is only read";

    SaveData::current().stage = 7;
    // Recording starts after the load, so only the messages of the save are compared.
    LogRecorder log;
    manager.SaveGame();
    EXPECT_EQ(log.lines,
              (std::vector<LogLine>{{LogLevel::Warning, "save file that does not load kept as " + aside},
                                    {LogLevel::Info, "saved"}}));
    EXPECT_EQ(ReadAll(aside), bytes) << "kept byte for byte";
    const auto now = SerializationManager::ReadFile(path);
    ASSERT_EQ(now.status, SerializationManager::FileStatus::Record);
    EXPECT_EQ(now.record->stage, 7);

    // The first save put a good file in place, so the second finds nothing to set aside and logs
    // only "saved".
    log.lines.clear();
    manager.SaveGame();
    EXPECT_EQ(log.lines, (std::vector<LogLine>{{LogLevel::Info, "saved"}})) << "said once";
    EXPECT_EQ(ReadAll(aside), bytes) << "a good file replaced is not set aside";
  }
}

TEST_F(SaveFileTest, TheNewestFileThatDoesNotLoadIsTheOneKept) {
  const std::string path = SerializationManager::SavePath("slot");
  const std::string aside = SerializationManager::UnreadablePath("slot");
  WriteAll(aside, Bytes{'o', 'l', 'd'});
  WriteAll(path, Bytes{'n', 'e', 'w'});
  // Save is called without any load before it, so it must find out for itself that the present
  // file does not load. Only one kept file exists per save name, and "new" therefore takes the
  // place of "old".
  ASSERT_TRUE(SerializationManager::Save("slot", DistinctRecord()));
  EXPECT_EQ(ReadAll(aside), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(FolderEntries(dir.saves()), (std::vector<std::string>{"slot.save", "slot.save.unreadable"}));
}

TEST_F(SaveFileTest, AGoodFileOrNoneIsReplacedWithoutKeepingAnything) {
  // Save itself logs nothing when it succeeds; the "saved" line in the other tests comes from
  // SaveGame. The order of the two saves matters, as the first makes the good file that the second
  // replaces.
  LogRecorder log;
  ASSERT_TRUE(SerializationManager::Save("slot", DistinctRecord()));  // no file before
  ASSERT_TRUE(SerializationManager::Save("slot", SaveData{}));        // a good one before
  EXPECT_EQ(FolderEntries(dir.saves()), (std::vector<std::string>{"slot.save"}));
  EXPECT_TRUE(log.lines.empty());
}

// Only the temporary files of the save whose writer no longer runs go; a running writer's, other
// files' and anything that is no plain file stay.
TEST_F(SaveFileTest, CreationRemovesTemporariesOfProcessesThatNoLongerRun) {
  // This yields the id of a process that has ended. The child leaves through _exit so that it runs
  // none of the test program's exit handlers, and waitpid must collect it, because an ended child
  // that has not been waited for still holds its id.
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone);
  const std::string live = std::to_string(::getpid());
  WriteAll(SerializationManager::SavePath("slot"), WriteSaveStream(DistinctRecord()));
  // A temporary's name is the save file's name, ".tmp.", the writer's process id and a number. Two
  // different numbers show that the removal does not stop at the first match.
  const std::vector<std::string> stale = {"slot.save.tmp." + dead + ".0", "slot.save.tmp." + dead + ".17"};
  const std::vector<std::string> kept = {
      "slot.save.tmp." + live + ".3",   // this process: a save may be under way
      "slot.save.tmp.1.0",              // the init process always runs
      "slot.save.tmp." + dead,          // not a name a save makes
      "slot.save.tmp." + dead + ".x",   //
      "slot.save.tmp.-" + dead + ".0",  //
      "other.save.tmp." + dead + ".0",  // another file's
  };
  for (const auto& name : stale) WriteAll(dir.saves() / name, Bytes{1});
  for (const auto& name : kept) WriteAll(dir.saves() / name, Bytes{1});
  // The name fits the pattern and the process is gone, so being a folder is the only thing that
  // keeps this entry.
  fs::create_directory(dir.saves() / ("slot.save.tmp." + dead + ".5"));  // a folder, not a save's

  Scene scene("persist", 1);
  scene.CreateGameObject("Save")->AddComponent<SaveLoadManager>(std::string("slot"));
  scene.Activate();

  std::vector<std::string> expected = kept;
  expected.push_back("slot.save");
  expected.push_back("slot.save.tmp." + dead + ".5");
  // The listing comes back sorted, and the entries were appended in another order.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderEntries(dir.saves()), expected);
  EXPECT_EQ(SaveData::current().stage, DistinctRecord().stage) << "and the file is loaded as ever";
}

TEST_F(SaveFileTest, PipeInPlaceOfTheFileIsUnreadableWithoutBlocking) {
  fs::create_directories(dir.saves());
  const std::string path = SerializationManager::SavePath("slot");
  // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
  // here, so a plain blocking open would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  LogRecorder log;
  EXPECT_EQ(SerializationManager::Load("slot"), nullptr);
  EXPECT_EQ(log.lines, (std::vector<LogLine>{{LogLevel::Error, "Failed to load file at " + path}}));
}

TEST_F(SaveFileTest, AnotherRootClassIsIgnoredWithoutAMessage) {
  StreamLayout other;
  other.className = "Highscores";
  other.members = MembersOf(DistinctRecord());
  WriteAll(SerializationManager::SavePath("slot"), BuildStream(other));
  SaveData::current().stage = 9;
  LogRecorder log;
  SaveLoadManager("slot").LoadGame();
  EXPECT_EQ(SaveData::current().stage, 9);
  EXPECT_EQ(log.lines, (std::vector<LogLine>{{LogLevel::Info, "load"}}));
}

TEST_F(SaveFileTest, OldFileWithoutSomeMembersLoadsWithZeros) {
  StreamLayout old;
  old.members = MembersOf(DistinctRecord());
  // The stream's member count is taken from this list, so the result is a consistent file that
  // lacks two members, not a damaged one.
  std::erase_if(old.members,
                [](const StreamMember& m) { return m.name == "vibrationOn" || m.name == "stage"; });
  WriteAll(SerializationManager::SavePath("slot"), BuildStream(old));
  SaveLoadManager("slot").LoadGame();
  // A missing member becomes 0, not its default, which for the stage would be 1. For vibrationOn
  // that 0 reads as true, since its getter treats only -1 as false.
  EXPECT_EQ(SaveData::current().stage, 0);
  EXPECT_TRUE(SaveData::current().VibrationOn());
  EXPECT_EQ(SaveData::current().openedStages, DistinctRecord().openedStages);
}

// A save that cannot complete keeps the old file whole and the record in memory, leaves no stray
// file, does not claim "saved", and says what failed in the log.
TEST_F(SaveFileTest, FailedSaveKeepsTheOldFileAndTheRecord) {
  SerializationManager::Save("slot", DistinctRecord());
  const Bytes before = ReadAll(SerializationManager::SavePath("slot"));

  // A folder where the new file would be renamed to: the rename fails after the data was written.
  fs::create_directories(dir.saves() / "blocked.save");
  SaveData::current().stage = 3;
  LogRecorder log;
  // SaveGame turns the failure into a false result and one logged error, while the direct call to
  // Save further down lets the exception through.
  EXPECT_FALSE(SaveLoadManager("blocked").SaveGame());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Error);
  EXPECT_NE(log.lines[0].text.find("cannot write the save file " + SerializationManager::SavePath("blocked")),
            std::string::npos) << log.lines[0].text;
  EXPECT_EQ(SaveData::current().stage, 3);
  EXPECT_THROW(SerializationManager::Save("blocked", SaveData::current()), std::system_error);
  // After two failed attempts there is neither a temporary file nor an ".unreadable" entry: the
  // blocking folder was not moved aside.
  EXPECT_EQ(FolderEntries(dir.saves()), (std::vector<std::string>{"blocked.save", "slot.save"}));
  EXPECT_TRUE(fs::is_directory(dir.saves() / "blocked.save"));
  EXPECT_EQ(ReadAll(SerializationManager::SavePath("slot")), before);
}

TEST_F(SaveFileTest, SaveFolderThatIsAFileFailsTheSave) {
  // A plain file now has the name of the save folder, so the folder cannot be created and the save
  // fails before it reaches a save file.
  WriteAll(dir.saves(), Bytes{'x'});
  LogRecorder log;
  EXPECT_FALSE(SaveLoadManager("slot").SaveGame());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Error);
  EXPECT_THROW(SerializationManager::Save("slot", SaveData{}), std::system_error);
  EXPECT_EQ(ReadAll(dir.saves()), Bytes{'x'});
}

class SaveDataEditorTest : public SaveFileTest {
 protected:
  // The base SetUp comes first so that the record is reset before activation. There is no file to
  // load yet, so the tests start from the reset values. The scene is destroyed before the base
  // class's data folder, so the folder outlasts the components.
  void SetUp() override {
    SaveFileTest::SetUp();
    auto* go = scene.CreateGameObject("save");
    manager = go->AddComponent<SaveLoadManager>("slot");
    editor = go->AddComponent<SaveDataEditor>();
    editor->saveLoadManager = manager;
    scene.Activate();
  }
  Scene scene{"main", 1};
  SaveLoadManager* manager = nullptr;
  SaveDataEditor* editor = nullptr;
};

TEST_F(SaveDataEditorTest, NothingIsWrittenWithoutARequest) {
  scene.Update();
  EXPECT_FALSE(fs::exists(SerializationManager::SavePath("slot")));
}

TEST_F(SaveDataEditorTest, ResetRequestResetsSavesAndClearsItself) {
  SaveData dirty = DistinctRecord();
  SaveData::current(&dirty);
  editor->resetSaveData = true;
  scene.Update();
  // The expected record goes through the reset as well, because a reset record has background 0
  // where a new one has 3.
  SaveData expected;
  expected.ResetSaveWOSaving();
  EXPECT_FALSE(editor->resetSaveData);
  EXPECT_EQ(MemberBits(SaveData::current()), MemberBits(expected));
  EXPECT_EQ(ReadAll(SerializationManager::SavePath("slot")), WriteSaveStream(expected));
}

TEST_F(SaveDataEditorTest, StageRequestSetsOnlyTheStageAndSaves) {
  // This change exists only in memory. The request saves the whole current record, so the 4 must
  // reach the file together with the new stage.
  SaveData::current().openedStages = 4;
  editor->stage = 9;
  editor->setNewStage = true;
  scene.Update();
  EXPECT_FALSE(editor->setNewStage);
  auto onDisk = SerializationManager::Load("slot");
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->stage, 9);
  EXPECT_EQ(onDisk->openedStages, 4);
  // One-shot: changing the stage again writes nothing until asked.
  editor->stage = 2;
  scene.Update();
  EXPECT_EQ(SerializationManager::Load("slot")->stage, 9);
}

TEST_F(SaveFileTest, VisualiserShowsTheCodedFieldsAsWhatTheyMean) {
  Scene scene("main", 1);
  auto* vis = scene.CreateGameObject("vis")->AddComponent<SaveDataVisualiser>();
  scene.Activate();

  // Stored codes 0 and -1 for every boolean, where the codings part ways.
  struct Case {
    int32_t stored;
    bool tutorialPassed, languageWasChanged, vibrationOn, showGirl, interpolateBall;
  };
  // A stored 0 reads as true for vibrationOn and interpolateBall, where only -1 means false, and
  // as false for the others. A stored -1 reads as true for tutorialPassed and showGirl, where
  // anything but 0 is true. A stored 1 is true for all five.
  const Case cases[] = {{0, false, false, true, false, true},
                        {-1, true, false, false, true, false},
                        {1, true, true, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    SaveData r = DistinctRecord();
    // The indices are positions in file order: tutorialPassed, languageWasChanged, vibrationOn,
    // the field behind ShowGirl, and interpolateBall. Writing raw bits bypasses the setters, which
    // would store only their own two codes.
    for (size_t i : {2u, 7u, 10u, 16u, 17u}) SetMemberBits(r, i, static_cast<uint32_t>(c.stored));
    // The distinct record holds numbers above 100 here, so language and orientation get codes that
    // the enums define.
    r.language = 12;
    r.orientation = 2;
    SaveData::current(&r);
    scene.Update();
    EXPECT_EQ(vis->tutorialPassed, c.tutorialPassed);
    EXPECT_EQ(vis->languageWasChanged, c.languageWasChanged);
    EXPECT_EQ(vis->vibrationOn, c.vibrationOn);
    EXPECT_EQ(vis->showGirl, c.showGirl);
    EXPECT_EQ(vis->interpolateBall, c.interpolateBall);
    EXPECT_EQ(vis->language, EnumLanguages::Japanese);
    EXPECT_EQ(vis->orientation, EnumOrientations::Horizontal);
    EXPECT_EQ(vis->currentStage, r.stage);
    EXPECT_EQ(vis->openedStages, r.openedStages);
    EXPECT_EQ(vis->background, r.background);
    // Each of these floats has its own value in the distinct record, for example 4.5 for
    // backgroundX and 5.5 for backgroundY, so two swapped fields would show. Both lists must keep
    // the same order.
    const std::vector<float> floats = {vis->backgroundX,    vis->backgroundY, vis->vibration,
                                       vis->cameraMovement, vis->cameraZoom,  vis->musicVolume,
                                       vis->sfxVolume,      vis->voiceVolume};
    EXPECT_EQ(floats, (std::vector<float>{r.backgroundX, r.backgroundY, r.vibration, r.cameraMovement,
                                          r.cameraZoom, r.musicVolume, r.sfxVolume, r.voiceVolume}));
  }
}

}  // namespace
}  // namespace tt::game
