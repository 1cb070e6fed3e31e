#pragma once
#include "engine/core/Component.h"

namespace tt::game {

struct GameModeSO;

// Holds the game mode of the present run; the mode components and the points formula read it.
class GameModeManager : public Component {
 public:
  // The mode of the present run; its designer value is the mode at launch.
  GameModeSO* gameMode = nullptr;
};

}  // namespace tt::game
