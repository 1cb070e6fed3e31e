/*
 * Passes spawning on to the two ball controllers, and destroys the second ball only while it is
 * alive.
 */
#include "game/core/CreateBall.h"

#include "game/core/BallController.h"

namespace tt::game {

void CreateBall::SpawnBall() { ball->CreateBall(); }

void CreateBall::SpawnBallSecond() { secondBall->CreateBall(); }

void CreateBall::DeactivateSecondBall() {
  if (secondBall->isAlive) secondBall->DestroyBall();
}

}  // namespace tt::game
