/*
 * Runs the show, reset and set-stage commands on the save file and turns each outcome into an exit
 * code. show and set-stage go through ReadRecord, which refuses a file without a usable record,
 * while reset builds its record from scratch and reads the old file just to report on it. The two
 * writing commands share Write; results go to out and problems to err.
 */
#include "game/persistence/SaveCommands.h"

#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/core/Application.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"

namespace tt::game {
namespace {

// Floats kept as float so that 0.2 prints as 0.2, not as its double widening; keys in file order.
using SaveJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                      std::uint64_t, float>;

constexpr int kDone = 0;
constexpr int kFileProblem = 1;
constexpr int kUsage = 2;

// from_chars accepts neither leading blanks nor a plus sign, and ptr must reach the end of the
// text. So "7" and "07" give 7, while "+7", "7a", "16" and an empty text give nullopt.
std::optional<int> ParseStage(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1 || value > 15) return std::nullopt;
  return value;
}

// The record the game would make current from the file: the file's own, or the defaults when there
// is none. A file the game could not use is an error here, so a tool never saves over it unasked.
std::optional<SaveData> ReadRecord(const std::string& path, std::ostream& err) {
  auto read = SerializationManager::ReadFile(path);
  switch (read.status) {
    case SerializationManager::FileStatus::Record:
      return *read.record;
    // So show prints defaults when nothing has been saved, and set-stage writes those defaults
    // with the new stage.
    case SerializationManager::FileStatus::NoFile:
      return SaveData{};
    case SerializationManager::FileStatus::OtherRoot:
      err << "error: " << path
          << " holds another kind of record, not a save; 'save reset' replaces it, keeping it aside\n";
      return std::nullopt;
    case SerializationManager::FileStatus::Unreadable:
      break;
  }
  err << "error: cannot read " << path << " (" << read.problem
      << "); 'save reset' replaces it, keeping it aside\n";
  return std::nullopt;
}

// Turns a std::system_error, which includes filesystem errors, into a message and false, so the
// caller can return an exit code. Exceptions of other kinds pass through.
bool Write(const SaveData& record, std::ostream& err) {
  try {
    SerializationManager::Save(std::string(kSaveFileName), record);
    return true;
  } catch (const std::system_error& e) {
    err << "error: could not save: " << e.what() << "\n";
    return false;
  }
}

SaveJson ToJson(const SaveData& record, const std::string& path) {
  SaveJson fields = SaveJson::object();
  // Walking the table makes a field added there appear in the output without a change here. The
  // type must be tested first, as the member pointer for the other type is null.
  for (const auto& m : SaveData::Members()) {
    if (m.type == SaveData::MemberType::Int32)
      fields[std::string(m.name)] = record.*m.intField;
    else
      fields[std::string(m.name)] = record.*m.floatField;
  }
  // The same int-coded values as above, read through each property's own rule: a vibrationOn of 0
  // shows as 0 under "fields" but as true here.
  SaveJson properties = SaveJson::object();
  properties["TutorialPassed"] = record.TutorialPassed();
  properties["ShowGirl"] = record.ShowGirl();
  properties["LanguageWasChanged"] = record.LanguageWasChanged();
  properties["VibrationOn"] = record.VibrationOn();
  properties["InterpolateBall"] = record.InterpolateBall();
  SaveJson doc = SaveJson::object();
  doc["file"] = path;
  doc["fields"] = std::move(fields);
  doc["properties"] = std::move(properties);
  return doc;
}

bool NoArguments(const std::string& verb, const std::vector<std::string>& args, std::ostream& err) {
  if (args.empty()) return true;
  err << "error: save " << verb << " takes no arguments (got '" << args.front() << "')\n";
  return false;
}

}  // namespace

// The order of the checks decides the exit code. An unknown verb gives 2 even without a data
// folder, but show with extra arguments and no data folder gives 1, because the folder is tested
// before the arguments.
int RunSaveCommand(const std::string& verb, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
  if (verb != "show" && verb != "reset" && verb != "set-stage") {
    err << "error: unknown save command '" << verb << "' (expected show, reset or set-stage N)\n";
    return kUsage;
  }
  if (Application::persistentDataPath.empty()) {
    err << "error: no data folder to find the save in (give --data-dir DIR)\n";
    return kFileProblem;
  }
  const std::string path = SerializationManager::SavePath(std::string(kSaveFileName));

  if (verb == "show") {
    if (!NoArguments(verb, args, err)) return kUsage;
    const auto record = ReadRecord(path, err);
    if (!record) return kFileProblem;
    out << ToJson(*record, path).dump(2) << "\n";
    return kDone;
  }

  if (verb == "reset") {
    if (!NoArguments(verb, args, err)) return kUsage;
    // Every field gets its reset value, so even an unreadable file may be replaced.
    SaveData record;
    // A plain new record would carry wallpaper 3; this makes it 0.
    record.ResetSaveWOSaving();
    // Must be read before the write, since afterwards the path holds the new record and the old
    // status is lost.
    const auto before = SerializationManager::ReadFile(path).status;
    if (!Write(record, err)) return kFileProblem;
    out << "reset the save record in " << path << "\n";
    // The save kept a file that did not load; whoever typed the command should know where it went.
    if (before == SerializationManager::FileStatus::Unreadable ||
        before == SerializationManager::FileStatus::OtherRoot) {
      const std::string aside = SerializationManager::UnreadablePath(std::string(kSaveFileName));
      std::error_code ec;
      // The error_code overload makes a failed lookup count as "not there", so it cannot throw
      // after the reset has already succeeded.
      if (std::filesystem::exists(aside, ec))
        out << "the file that was there did not load; it is kept as " << aside << "\n";
    }
    return kDone;
  }

  // Only set-stage gets this far: other verbs were refused above, and show and reset have
  // returned.
  if (args.size() != 1) {
    err << "error: save set-stage takes one stage number from 1 to 15\n";
    return kUsage;
  }
  const auto stage = ParseStage(args.front());
  if (!stage) {
    err << "error: the stage must be a whole number from 1 to 15 (got '" << args.front() << "')\n";
    return kUsage;
  }
  auto record = ReadRecord(path, err);
  if (!record) return kFileProblem;
  // One field changes in the record just read and the whole record is written back, so the
  // remaining fields keep their values.
  record->stage = *stage;
  if (!Write(*record, err)) return kFileProblem;
  out << "set stage " << *stage << " in " << path << "\n";
  return kDone;
}

}  // namespace tt::game
