/*
 * Fills the count of saves from triesMax in Start or ResetTries, then spends one in Update for
 * each low, missed ball it hands to that ball's hit component.
 */
#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace tt {
class GameObject;
}

namespace tt::game {

class BallHit;
class BallMove;
class Conductor;
class GameStateManager;
class PositionsManager;

// Saves a missed ball a limited number of times per run.
class RetryAfterMiss : public Component {
 public:
  int32_t triesMax = 0;
  int32_t triesLeft = 0;
  GameObject* ball = nullptr;
  GameObject* ballSecond = nullptr;
  PositionsManager* positionsManager = nullptr;
  Conductor* conductor = nullptr;
  BallMove* ballMove = nullptr;
  BallHit* ballHit = nullptr;
  // Update reads both balls' components without null checks, so this pair must be set too.
  BallMove* ballMoveSecond = nullptr;
  BallHit* ballHitSecond = nullptr;
  GameStateManager* gameStateManager = nullptr;

  void ResetTries() { triesLeft = triesMax; }

  void Start() override;
  void Update() override;
};

}  // namespace tt::game
