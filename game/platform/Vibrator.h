#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// Haptics on a hit. Not written yet: the hit effects call it and nothing happens.
class Vibrator : public Component {
 public:
  void HitVibration() {}
};

}  // namespace tt::game
