#include "game/story/TutorialManager.h"

#include "engine/core/Log.h"
#include "game/core/GameStateManager.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/story/TutorialPanelController.h"

namespace tt::game {

void TutorialManager::Start() { tutorialIsPassed = SaveData::current().TutorialPassed(); }

void TutorialManager::CheckForTutorial() {
  // Every new run ends the panels of a tutorial run left before they were through: another run
  // shows none, and a tutorial run starts again from the first.
  if (tutorialIsOn || panelNum >= 0) {
    panelNum = 2;
    ProceedTutorial();
  }
  if (!gameStateManager || !gameStateManager->IsState(EnumGameState::Tutorial)) return;
  tutorialIsOn = true;
  gameStateManager->SetTutorialBool(true);
  ProceedTutorial();
}

void TutorialManager::ProceedTutorial() {
  ++panelNum;
  if (panelNum >= 0 && panelNum <= 2) {
    for (int i = 0; i < 3; ++i)
      if (panels[static_cast<std::size_t>(i)]) panels[static_cast<std::size_t>(i)]->ActivatePanel(i == panelNum);
    return;
  }
  for (TutorialPanelController* p : panels)
    if (p) p->ActivatePanel(false);
  const bool wereOn = tutorialIsOn;
  tutorialIsOn = false;
  if (gameStateManager) gameStateManager->SetTutorialBool(false);
  panelNum = -1;
  if (wereOn && onPanelsEnd) onPanelsEnd();
}

void TutorialManager::TutorialPass() {
  SaveData::current().TutorialPassed(true);
  tutorialIsPassed = SaveData::current().TutorialPassed();
  if (saveLoadManager && saveLoadManager->SaveGame()) Log::Info("tutorial passed saved");
}

}  // namespace tt::game
