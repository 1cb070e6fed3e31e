#pragma once
#include "engine/core/Component.h"

namespace tt::game {

class AudioManager;
class CountDown;
class GameCanvas;
class GameStateManager;
class Mobile3DController;
class MobileAudio;
class MobileState;
class NintendoInput;

// Pauses a running game into the phone and resumes it through a new countdown.
class PauseGame : public Component {
 public:
  GameStateManager* gameStateManager = nullptr;
  AudioManager* audioManager = nullptr;
  CountDown* countDown = nullptr;
  MobileState* mobileState = nullptr;
  Mobile3DController* mobile3D = nullptr;
  MobileAudio* mobileAudio = nullptr;
  GameCanvas* gameCanvas = nullptr;
  NintendoInput* nintendo = nullptr;
  // When false the game starts paused, waiting for a run to be started from the phone.
  bool launchOnStart = false;

  // Bound to the phone's continue buttons; also the pause key's and the interruptions' action.
  void TogglePause();

  void Start() override;
  void Update() override;

 private:
  void Pause();
  void Unpause();
};

}  // namespace tt::game
