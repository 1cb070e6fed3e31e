#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class Dropdown;
class Scrollbar;
}  // namespace tt::ui

namespace tt::game {

class NintendoInput;

// On the console the open language list's scroll bar follows the option that has the focus, so the
// focused language is always among those shown.
class LangScrollbar : public Component {
 public:
  ui::Dropdown* dropdown = nullptr;
  NintendoInput* nintendo = nullptr;

  int CurrentOption() const { return currentOption; }
  ui::Scrollbar* FoundScrollbar() const { return scrollbar; }

  void Update() override;

 private:
  ui::Scrollbar* scrollbar = nullptr;
  int currentOption = 0;
};

}  // namespace tt::game
