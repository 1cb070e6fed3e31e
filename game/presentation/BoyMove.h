#pragma once
#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt {
class Animator;
}

namespace tt::game {

class GameStateManager;
class PositionsManager;

// The boy at the top of the table: swings to the side he returns the ball to and goes back to his
// standing place when the swing has run out. His animation and his swing are held while the game is.
class BoyMove : public Component {
 public:
  Animator* animator = nullptr;  // the boy's own, taken before the first frame
  GameStateManager* gameStateManager = nullptr;
  PositionsManager* positionsManager = nullptr;
  float timer = -10.0f;  // swing time left; -10 when no swing is pending
  float timerMax = 0.45f;

  void MoveTo(EnumHitboxSide _side);
  void RestartBoy();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Stand();
};

}  // namespace tt::game
