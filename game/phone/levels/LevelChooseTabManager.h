#pragma once
#include "engine/core/Component.h"
#include "game/content/Records.h"
#include "game/core/Enums.h"

namespace tt::game {

// The phone tab on which the level and the game mode of the next run are chosen. It keeps the two
// chosen records; the playfield takes them over on the next track change.
class LevelChooseTabManager : public Component {
 public:
  EnumGameModes gameMode = EnumGameModes::Normal;  // copy of gameModeSO->mode
  EnumLevels level = EnumLevels::Stadium;          // copy of levelSO->levelType
  LevelSO* levelSO = nullptr;                      // read by LevelManager
  GameModeSO* gameModeSO = nullptr;                // read by GameModeManager
};

}  // namespace tt::game
