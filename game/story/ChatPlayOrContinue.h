#pragma once
#include "engine/core/Component.h"

namespace tt {
class GameObject;
}
namespace tt::ui {
class Button;
}

namespace tt::game {

class GameStateManager;

// The chat's choice between Play (a new run of the chosen stage) and Continue (back into the paused
// run), kept up to date with the pause flag and with the stage buttons' picks.
class ChatPlayOrContinue : public Component {
 public:
  GameStateManager* gameStateManager = nullptr;
  GameObject* playButtonGO = nullptr;
  GameObject* continueButtonGO = nullptr;
  // The screen's home button and the two buttons again, for focus navigation: the home button's
  // upward and downward neighbour is always the one of the two that is shown.
  ui::Button* backHomeButton = nullptr;
  ui::Button* playButton = nullptr;
  ui::Button* continueButton = nullptr;
  bool isPaused = false;

  // Continue when the game is paused and the pre-chosen state is that of the paused run; Play
  // otherwise. Run by the stage buttons after a pick and by this component on a pause change.
  void PlayOrContinueChat();

  void Start() override;
  void Update() override;

 private:
  void ShowButton(bool _continue);
};

}  // namespace tt::game
