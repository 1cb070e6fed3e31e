#include "game/story/TutorialManager.h"

#include "engine/core/Log.h"
#include "game/core/GameStateManager.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/story/TutorialPanelController.h"

namespace tt::game {

void TutorialManager::Start() { tutorialIsPassed = SaveData::current().TutorialPassed(); }

void TutorialManager::CheckForTutorial() {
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
  tutorialIsOn = false;
  if (gameStateManager) gameStateManager->SetTutorialBool(false);
  panelNum = -1;
}

void TutorialManager::TutorialPass() {
  SaveData::current().TutorialPassed(true);
  tutorialIsPassed = SaveData::current().TutorialPassed();
  if (saveLoadManager && saveLoadManager->SaveGame()) Log::Info("tutorial passed saved");
}

}  // namespace tt::game
