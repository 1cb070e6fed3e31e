#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// Split mode. Not built yet: every restart resets its counters and nothing happens.
class SplitGameMode : public Component {
 public:
  void ResetSpltMode() {}
};

}  // namespace tt::game
