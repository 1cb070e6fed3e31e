#pragma once
#include "engine/core/Component.h"

namespace tt::game {

class GameStateManager;
class PauseGame;

// A game controller pulled out mid-run pauses the game into the phone, as an interruption does, on
// every platform: the player has lost their hands on the game. Plugging one in does nothing of itself;
// the player resumes from the phone. It watches the last pad going: with two pads and one pulled,
// the other still plays.
class ControllerLostPause : public Component {
 public:
  PauseGame* pauseGame = nullptr;
  GameStateManager* gameStateManager = nullptr;

  void Start() override;
  void Update() override;

 private:
  bool wasConnected_ = false;
};

}  // namespace tt::game
