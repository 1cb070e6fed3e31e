#pragma once
#include "engine/core/Component.h"

namespace tt::game {

class GameStateManager;
class PauseGame;
class PlatformSettings;

// On a phone, the game pauses into the phone when the application is sent away or loses focus.
class OnGameInterrupt : public Component {
 public:
  PauseGame* pauseGame = nullptr;
  PlatformSettings* platformSettings = nullptr;
  GameStateManager* gameStateManager = nullptr;

  void OnApplicationPause(bool _pause) override;
  void OnApplicationFocus(bool _focus) override;

 private:
  void Interrupt();
};

}  // namespace tt::game
