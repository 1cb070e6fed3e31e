/*
 * Passes a won run's points, accuracy and grade to the scores file when the managers, track and
 * mode are all present and the track's speed is at least 100.
 */
#include "game/persistence/ScoresManager.h"

#include "game/content/Records.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/modes/GameModeManager.h"

namespace tt::game {

void ScoresManager::Awake() {
  scores_.Load();
  ++changes_;
}

void ScoresManager::RecordWonRun() {
  // Cleared before the early returns, so a run that is not recorded cannot keep the previous win's
  // answer.
  lastWinWasNewBest_ = false;
  ++changes_;
  if (!accuracyManager || !tracksContainer || !tracksContainer->currentTrack || !gameModeManager ||
      !gameModeManager->gameMode)
    return;
  // A run at a practice speed is practice: it counts for nothing.
  if (tracksContainer->currentTrack->speedPercent < 100) return;
  const float points = accuracyManager->GetOverallPoints();
  lastWinWasNewBest_ =
      scores_.RecordWin(tracksContainer->currentTrack->id, gameModeManager->gameMode->id, points,
                        accuracyManager->overallAccuracy, accuracyManager->overallGrade);
}

}  // namespace tt::game
