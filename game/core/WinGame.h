#pragma once
#include "engine/core/Component.h"

namespace tt::game {

class GameStateManager;

// The win of a run: called once per won run by the first ball's fly-out.
class WinGame : public Component {
 public:
  GameStateManager* gameStateManager = nullptr;

  void OnWinGame();
};

}  // namespace tt::game
