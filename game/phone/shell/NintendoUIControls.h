#pragma once
#include "engine/core/Component.h"

namespace tt::game {

class MobileState;
class NintendoInput;

// The console's hold on the phone. It keeps the two references the console's menu works with and
// acts on nothing by itself each frame: moving between the phone's buttons is the event system's
// focus navigation (direction buttons and stick), kept valid and marked by ButtonsManager and
// MarkImage; the console's own button flags are read by the parts that need them.
class NintendoUIControls : public Component {
 public:
  NintendoInput* nintendo = nullptr;
  MobileState* mobileState = nullptr;
};

}  // namespace tt::game
