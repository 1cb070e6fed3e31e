#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// Wind mode. Not built yet: every restart resets it and nothing happens.
class WindGameMode : public Component {
 public:
  void ResetWindMode() {}
};

}  // namespace tt::game
