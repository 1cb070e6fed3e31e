#include "game/persistence/SaveDataEditor.h"

#include "game/persistence/SaveData.h"
#include "game/persistence/SaveLoadManager.h"

namespace tt::game {

void SaveDataEditor::Update() {
  if (resetSaveData) {
    resetSaveData = false;
    SaveData::current().ResetSaveWOSaving();
    saveLoadManager->SaveGame();
  }
  if (setNewStage) {
    setNewStage = false;
    // Only the stage: which stages are open is the story's business.
    SaveData::current().stage = stage;
    saveLoadManager->SaveGame();
  }
}

}  // namespace tt::game
