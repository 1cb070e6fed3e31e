#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/types/Enums.h"

namespace tt {
class Animator;
}

namespace tt::game {

class GameStateManager;
class PositionsManager;

// The girl at the bottom of the table: swings at every accepted press, jumps to the ball on a retry,
// and goes back to her standing place when the swing has run out. Held while the game is.
class GirlMove : public Component {
 public:
  Animator* animator = nullptr;  // the girl's own, taken before the first frame
  GameStateManager* gameStateManager = nullptr;
  PositionsManager* positionsManager = nullptr;
  float timer = -10.0f;  // swing time left; -10 when idle
  float timerMax = 0.45f;
  // bottomCenter minus the girl's own position; a retry puts her this far from the ball.
  Vector3 baseBallGirlDistance;
  bool toReset = false;  // a swing has run and she must go back to her standing pose

  void MoveTo(EnumHitboxSide _side);
  void MoveTo(Vector3 _position);
  void RestartGirl();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Stand();
};

}  // namespace tt::game
