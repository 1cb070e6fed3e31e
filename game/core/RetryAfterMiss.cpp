#include "game/core/RetryAfterMiss.h"

#include "engine/core/GameObject.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/core/GameStateManager.h"
#include "game/core/PositionsManager.h"

namespace tt::game {

void RetryAfterMiss::Start() { triesLeft = triesMax; }

void RetryAfterMiss::Update() {
  if (gameStateManager->GetPauseOrCounting()) return;
  // A ball missed with no tries left falls on until it is lost, and the restart refills the tries.
  // The count is looked at once per frame, before both balls: with one try left, two balls missed in
  // the same frame are both saved and the count goes to -1, so "none left" means 0 or less.
  if (triesLeft <= 0) return;
  const float retry = positionsManager->retryPosition.y;
  if (ballMove->IsBelow(retry) && !ballMove->lastHit) {
    ballHit->OnRetryHit();
    --triesLeft;
  }
  if (ballMoveSecond->IsBelow(retry) && !ballMoveSecond->lastHit) {
    ballHitSecond->OnRetryHit();
    --triesLeft;
  }
}

}  // namespace tt::game
