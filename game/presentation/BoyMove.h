#pragma once
#include "engine/core/Component.h"
#include "game/core/Enums.h"

namespace tt::game {

// The boy at the top of the table. Hit resolution and the run flow already call him; the swing and
// its animation are not written yet, so for now these calls change nothing.
class BoyMove : public Component {
 public:
  void MoveTo(EnumHitboxSide /*_side*/) {}
  void RestartBoy() {}
};

}  // namespace tt::game
