#include "game/core/ShadowMove.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "game/core/BallMove.h"
#include "game/core/PositionsManager.h"

namespace tt::game {

void ShadowMove::Update() {
  const PositionsManager& p = *positionsManager;
  const float y = transform().position().y;
  const float arcTop = ballMove->movingUp ? p.bottomThirdPosition.y : p.topThirdPosition.y;
  const float distance = std::fabs(y - arcTop);
  float t = y < arcTop ? distance / std::fabs(p.bottomCenter.y - arcTop)
                       : distance / std::fabs(p.topCenter.y - arcTop);
  // Written so that a degenerate layout (a 0/0 at the arc's top) also lands inside the bounds.
  t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
  transform().localPosition.y = maxOffset + (minOffset - maxOffset) * t;
}

}  // namespace tt::game
