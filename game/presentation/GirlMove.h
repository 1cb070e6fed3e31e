#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/core/Enums.h"

namespace tt::game {

// The girl at the bottom of the table. Hit resolution and the run flow already call her; the swing
// and its animation are not written yet, so for now these calls change nothing.
class GirlMove : public Component {
 public:
  // bottomCenter minus the girl's own position; a retry puts her this far from the ball.
  Vector3 baseBallGirlDistance;

  void MoveTo(EnumHitboxSide /*_side*/) {}
  void MoveTo(Vector3 /*_position*/) {}
  void RestartGirl() {}
};

}  // namespace tt::game
