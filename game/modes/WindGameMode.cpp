/*
 * Follows the girl's return count each frame in Wind mode and, when a gust is due, waits until the
 * ball is ready before redirecting it, moving the arrow and playing the sound. The count is
 * refreshed before the gust check, so the check sees this frame's hits.
 */
#include "game/modes/WindGameMode.h"

#include "engine/core/Math.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/modes/GameModeManager.h"
#include "game/modes/WindArrow.h"
#include "game/modes/WindSFX.h"

namespace tt::game {

void WindGameMode::ResetWindMode() {
  girlHits = 0;
  numberOfDirectionChanges = 1;
}

// With 4 balls per change, a gust is due at 4 hits while the counter is 1; the gust makes it 2, so
// the next is due at 8.
bool WindGameMode::GustIsDue() const { return girlHits == ballsToChangeDirection * numberOfDirectionChanges; }

void WindGameMode::Update() {
  // Deliberately blind to pause and countdown: nothing here moves while the ball stands still.
  if (!gameModeManager->IsMode(EnumGameModes::Wind)) return;
  GetGirlHits();
  CheckForDirectionChange();
}

void WindGameMode::GetGirlHits() {
  const int32_t hits = ballHit->GetGirlsHits();
  if (hits == girlHits) return;
  girlHits = hits;
  if (GustIsDue() && windSFX) windSFX->PlayWindReady();
}

void WindGameMode::CheckForDirectionChange() {
  if (!GustIsDue() || !ballMove->BallIsReadyToChangeDirectionOnWind()) return;
  ++numberOfDirectionChanges;
  ballMove->ChangeWindDirection();
  if (windArrow) windArrow->MoveTo(ballMove->toPosition.x >= 0.0f ? 1.0f : -1.0f);
  if (windSFX) windSFX->PlayWindBlow();
}

}  // namespace tt::game
