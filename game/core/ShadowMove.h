#pragma once
#include "engine/core/Component.h"

namespace tt::game {

class BallMove;
class PositionsManager;

// Lifts the ball's shadow off the ball by how high the ball is above the table: most where the ball
// passes the third line of its flight (the top of its arc), least at both ends of the table.
class ShadowMove : public Component {
 public:
  PositionsManager* positionsManager = nullptr;
  BallMove* ballMove = nullptr;
  float minOffset = 0.0f;
  float maxOffset = 0.0f;

  void Update() override;
};

}  // namespace tt::game
