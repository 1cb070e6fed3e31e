#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class Dropdown;
class Scrollbar;
}  // namespace tt::ui

namespace tt::game {

class NintendoInput;

// On the console, up and down move through the open language list by scrolling it: the list's own
// focus stays where it is, so the scroll bar is what shows the way.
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
