#include "game/flow/WinGame.h"

#include "engine/core/Log.h"
#include "game/core/GameStateManager.h"
#include "game/phone/music/ContinueTrackButton.h"
#include "game/phone/shell/Mobile3DController.h"
#include "game/persistence/ScoresManager.h"
#include "game/phone/shell/StatisticsManager.h"
#include "game/story/StoryManager.h"
#include "game/story/TutorialManager.h"

namespace tt::game {

void WinGame::OnWinGame() {
  if (gameStateManager->IsState(EnumGameState::StoryMode)) {
    if (storyManager) storyManager->StageProceed();
  } else if (gameStateManager->IsState(EnumGameState::Tutorial)) {
    if (tutorialManager) tutorialManager->TutorialPass();
  }
  // The stage is counted: only the chat's choice of the next stage starts another story run.
  gameStateManager->SetGameStatePreChosen(EnumGameState::FreePlay);
  // Before the phone opens, so the win screen knows whether this was a new best.
  if (scores) scores->RecordWonRun();
  if (mobile3D) mobile3D->OpenPhone(EnumMobileTabs::WinScreen);
  if (stats) stats->UpdateStatistics();
  // The won track cannot be continued.
  if (continueTrackButton) continueTrackButton->EnableButton(false);
  Log::Info("win");
}

}  // namespace tt::game
