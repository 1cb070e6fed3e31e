#pragma once
#include <array>

#include "engine/core/Component.h"

namespace tt::game {

class GameStateManager;
class SaveLoadManager;
class TutorialPanelController;

// The tutorial's three panels, one per hit direction, holding the countdown back until each
// direction has been given; and the pass, written to the save when the tutorial run is won.
class TutorialManager : public Component {
 public:
  bool tutorialIsPassed = false;
  bool tutorialIsOn = false;
  GameStateManager* gameStateManager = nullptr;
  SaveLoadManager* saveLoadManager = nullptr;
  std::array<TutorialPanelController*, 3> panels{};
  int panelNum = -1;

  void Start() override;

  // Starts the panels when the run is the tutorial's.
  void CheckForTutorial();
  // The next panel, or the end of the panels (and of the countdown's hold) after the third.
  void ProceedTutorial();
  void TutorialPass();
};

}  // namespace tt::game
