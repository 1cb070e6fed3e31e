#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "game/persistence/SaveData.h"

namespace tt::game {

// Turns a record into a save file and back. Class-wide operations only, no state.
class SerializationManager {
 public:
  // A save file is a few hundred bytes; anything far larger is not one of ours and is not read in.
  static constexpr size_t kMaxFileBytes = 1 << 20;

  // The persistent data path + "/saves".
  static std::string SaveFolder();
  // The player's song library, kept beside the save by the importer. Named here, with the save
  // folder's other files, so that the start's cleanup reaches its temporaries too.
  static constexpr const char* kSongLibraryFileName = "songs.json";
  // The persistent data path + "/saves/" + saveName + ".save".
  static std::string SavePath(const std::string& saveName);

  // Where a file in the save's place that does not load is kept: the save's path + ".unreadable".
  static std::string UnreadablePath(const std::string& saveName);

  // Writes `saveData` to the file of `saveName`, creating the folder when needed, and returns true.
  // The file is replaced in one step, so it always holds a complete record, the old one or the new.
  // A file there that does not load as a record (damaged, or another kind of record) is first
  // copied to UnreadablePath, replacing an older copy, and a warning says so. A failure throws
  // std::system_error and leaves the old file as it was.
  static bool Save(const std::string& saveName, const SaveData& saveData);

  // The record in the file of `saveName`, or null when there is no file, when the file cannot be read
  // (then "Failed to load file at {path}" is logged as an error) or when its root is another class.
  static std::unique_ptr<SaveData> Load(const std::string& saveName);

  // What Load does, with the outcome told apart, for tools that must say why a file was not used.
  enum class FileStatus { NoFile, Record, OtherRoot, Unreadable };
  struct FileReadResult {
    FileStatus status = FileStatus::NoFile;
    std::unique_ptr<SaveData> record;  // set for Record only
    std::string problem;               // set for Unreadable
  };
  static FileReadResult ReadFile(const std::string& path);
};

}  // namespace tt::game
