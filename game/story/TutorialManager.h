#pragma once
#include <array>
#include <functional>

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
  // Called when the panels end (given or abandoned): the scene builder stops the phone's music that
  // kept the waiting panels company.
  std::function<void()> onPanelsEnd;

  void Start() override;

  // Starts the panels when the run is the tutorial's.
  void CheckForTutorial();
  // The next panel, or the end of the panels (and of the countdown's hold) after the third.
  void ProceedTutorial();
  void TutorialPass();
};

}  // namespace tt::game
