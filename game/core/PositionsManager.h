#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt::game {

// The playfield's named places, all set by the designers and never changed while the game runs.
// y points up the screen from the girl (y < 0) to the boy (y > 0); the table's centre line is y = 0.
// From the bottom up the heights must stand: losePosition < retryPosition < hitAreaBottom < the bottom
// row < hitAreaTop < 0 < the top row <= winPosition.
class PositionsManager : public Component {
 public:
  Vector3 bottomLeft, bottomCenter, bottomRight;
  Vector3 topLeft, topCenter, topRight;
  Vector3 girlStandCenter, girlHitLeft, girlHitRight;
  Vector3 boyStandCenter, boyHitLeft, boyHitRight;
  Vector3 losePosition;
  Vector3 retryPosition;
  Vector3 hitAreaTop, hitAreaBottom;
  Vector3 winPosition;
  Vector3 alphaGirlPosition;
  Vector3 topThirdPosition, bottomThirdPosition;
  Vector3 windChangeDirectonPosition;
  Vector3 darkModeBallFadePosition;
};

}  // namespace tt::game
