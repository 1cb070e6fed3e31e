#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tt::game {

// The scene's door to the save file: every Part that changes progress or settings calls SaveGame
// right after changing the current record.
class SaveLoadManager : public tt::Component {
 public:
  // `_saveFileName` is the designer-set save name; the file is named after it.
  explicit SaveLoadManager(std::string _saveFileName = {}) : saveFileName(std::move(_saveFileName)) {}

  // Runs before any component's Start, so every Start sees the loaded record. Temporary files that
  // killed games left beside the save are removed first.
  void Awake() override;

  // Writes the current record, then logs "saved" and returns true. When the file cannot be written
  // the failure is reported (WriteFailures), the old file stays as it was and the in-memory record
  // is kept; the game goes on and the next save tries again.
  bool SaveGame();
  // Removes what killed games left half-written beside every file the game writes: the save, its
  // set-aside copy, the settings, the scores and the player's song library.
  static void RemoveStaleTemporariesOfEveryFile(const std::string& _saveFileName);
  // Makes the file's record current if the file holds one, then logs "load" in every case.
  void LoadGame();

  const std::string& SaveFileName() const { return saveFileName; }

 private:
  std::string saveFileName;
};

}  // namespace tt::game
