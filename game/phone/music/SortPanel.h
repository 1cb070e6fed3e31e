#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt::ui {
class RectTransform;
class Text;
}  // namespace tt::ui

namespace tt::game {

// The drop-down with the sort buttons. Its highlight follows only the player's choice, so after an
// unlocked track re-sorts the list by artist it still marks the key the player chose.
class SortPanel : public Component {
 public:
  ui::RectTransform* sortPanelRect = nullptr;
  std::vector<ui::Text*> sortButtonsLabels;
  Color selectedColor = Color::white();
  Color unselectedColor{1, 1, 1, 0.6f};
  bool sortPanelIsActive = false;
  Vector2 showPosition{};
  // The label last highlighted; -1 before any choice.
  int highlighted = -1;

  void Start() override;
  void ToggleSortPanel();
  void DropActiveSortPanel();
  void ChooseThisSortButton(int _num);

 private:
  void Show(bool _show);
};

}  // namespace tt::game
