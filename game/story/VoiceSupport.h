#pragma once
#include "engine/core/Component.h"
#include "game/core/Enums.h"

namespace tt::game {

// Speaks the zone of the ball's next target. Not written yet: hit resolution calls it and nothing is
// spoken.
class VoiceSupport : public Component {
 public:
  void PlayVoice(EnumHitboxSide /*_side*/) {}
};

}  // namespace tt::game
