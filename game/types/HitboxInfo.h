#pragma once
#include "game/types/Enums.h"

namespace tt::game {

// A ball's present target: the side of the table it flies to and the zone the player must pick.
struct HitboxInfo {
  EnumHitboxSide playerSide = EnumHitboxSide::Bottom;  // Bottom (the girl) or Top (the boy)
  EnumHitboxSide hitSide = EnumHitboxSide::Bottom;     // Left, Center or Right once a target is chosen
};

}  // namespace tt::game
