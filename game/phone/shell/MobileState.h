#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// The phone's screen. Not built yet: the run flow switches it off and nothing happens.
class MobileState : public Component {
 public:
  void DeactivateMobile() {}
};

}  // namespace tt::game
