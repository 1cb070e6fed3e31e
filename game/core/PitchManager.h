#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// The track's pitch factor as the designers set it. The player's pitch is never changed; only the
// points formula reads this.
class PitchManager : public Component {
 public:
  float pitch = 1.0f;
};

}  // namespace tt::game
