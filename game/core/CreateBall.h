#pragma once
#include "engine/core/Component.h"

namespace tt::game {

class BallController;

// Starts either ball, and takes the second one out of play when a run does not use it.
class CreateBall : public Component {
 public:
  BallController* ball = nullptr;
  BallController* secondBall = nullptr;

  void SpawnBall();
  void SpawnBallSecond();
  void DeactivateSecondBall();
};

}  // namespace tt::game
