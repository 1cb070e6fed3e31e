#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// The music player's panel that continues an unfinished run. Not built yet: the win hides it and
// nothing happens.
class ContinueTrackButton : public Component {
 public:
  void EnableButton(bool /*_toEnable*/) {}
};

}  // namespace tt::game
