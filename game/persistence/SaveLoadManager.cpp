#include "game/persistence/SaveLoadManager.h"

#include <system_error>

#include "engine/core/Log.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"

namespace tt::game {

void SaveLoadManager::Awake() {
  RemoveStaleTemporaries(SerializationManager::SavePath(saveFileName));
  LoadGame();
}

void SaveLoadManager::SaveGame() {
  try {
    SerializationManager::Save(saveFileName, SaveData::current());
  } catch (const std::system_error&) {
    // Nothing catches errors further up the frame; a full disk must not end the game. The record
    // stays in memory and the next save tries again.
    return;
  }
  Log::Info("saved");
}

void SaveLoadManager::LoadGame() {
  if (auto loaded = SerializationManager::Load(saveFileName)) SaveData::current(loaded.get());
  Log::Info("load");
}

}  // namespace tt::game
