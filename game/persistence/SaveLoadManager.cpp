/*
 * Moves the game's record between memory and the save file. Awake clears leftover temporaries and
 * then loads; SaveGame goes the other way, handing the current record to SerializationManager and
 * turning an exception into a report and a false result. Both directions share saveFileName and
 * the record held by SaveData::current.
 */
#include "game/persistence/SaveLoadManager.h"

#include <system_error>

#include "engine/core/Log.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/ExtraSettings.h"
#include "game/persistence/ScoresFile.h"
#include "game/persistence/WriteFailures.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"

namespace tt::game {

void SaveLoadManager::Awake() {
  RemoveStaleTemporariesOfEveryFile(saveFileName);
  LoadGame();
}

void SaveLoadManager::RemoveStaleTemporariesOfEveryFile(const std::string& _saveFileName) {
  // A further file written through temporaries has to join this list, or its leftovers stay on
  // disk.
  for (const std::string& path : {SerializationManager::SavePath(_saveFileName),
                                  SerializationManager::UnreadablePath(_saveFileName), ExtraSettings::FilePath(),
                                  ScoresFile::Path(),
                                  SerializationManager::SaveFolder() + "/" + SerializationManager::kSongLibraryFileName})
    RemoveStaleTemporaries(path);
}

bool SaveLoadManager::SaveGame() {
  try {
    SerializationManager::Save(saveFileName, SaveData::current());
  } catch (const std::exception& e) {
    // Nothing catches errors further up the frame; a full disk must not end the game. The record
    // stays in memory and the next save tries again.
    WriteFailures::Report("the save file " + SerializationManager::SavePath(saveFileName), e);
    return false;
  }
  Log::Info("saved");
  return true;
}

void SaveLoadManager::LoadGame() {
  // A null result skips the assignment, so the record that was current before stays current.
  if (auto loaded = SerializationManager::Load(saveFileName)) SaveData::current(loaded.get());
  Log::Info("load");
}

}  // namespace tt::game
