#include "game/modes/GameModeManager.h"

#include "game/content/Records.h"
#include "game/core/CountDown.h"

namespace tt::game {

EnumGameModes GameModeManager::Mode() const { return gameMode ? gameMode->mode : EnumGameModes::Normal; }

void GameModeManager::OnEnable() {
  TracksContainerSO::OnTrackChange.Add(this, [this] { SetNewGameMode(); });
}

void GameModeManager::OnDisable() { TracksContainerSO::OnTrackChange.Remove(this); }

void GameModeManager::SetNewGameMode() {
  // A scene without the phone's tab, or a tab with nothing chosen, keeps the mode it has.
  if (chosenMode && *chosenMode) gameMode = *chosenMode;
  if (countDown) countDown->CheckForSpawningBallSecond(Mode());
}

}  // namespace tt::game
