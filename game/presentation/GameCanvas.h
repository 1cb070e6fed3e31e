#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// The playfield's head-up display. Not drawn yet: the run flow switches it on and nothing happens.
class GameCanvas : public Component {
 public:
  void ActivateGameCanvas() {}
};

}  // namespace tt::game
