/*
 * Moves the sort panel in and out of view and colours its button labels to mark the chosen key.
 */
#include "game/phone/music/SortPanel.h"

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tt::game {

// The laid-out position must be read before the first Show moves the panel, because both the shown
// and the hidden place are computed from it.
void SortPanel::Start() {
  if (sortPanelRect) showPosition = sortPanelRect->anchoredPosition();
  Show(false);
}

void SortPanel::Show(bool _show) {
  if (!sortPanelRect) return;
  // Far below the visible area rather than inactive, so its layout stays ready.
  sortPanelRect->SetAnchoredPosition(
      _show ? showPosition : Vector2{showPosition.x, showPosition.y - 5.0f * static_cast<float>(Screen::height)});
}

void SortPanel::ToggleSortPanel() {
  sortPanelIsActive = !sortPanelIsActive;
  Show(sortPanelIsActive);
}

void SortPanel::DropActiveSortPanel() {
  if (!sortPanelIsActive) return;
  sortPanelIsActive = false;
  Show(false);
}

// A number that matches no label, such as -1, leaves them all in the unselected colour.
void SortPanel::ChooseThisSortButton(int _num) {
  highlighted = _num;
  for (size_t i = 0; i < sortButtonsLabels.size(); ++i)
    if (sortButtonsLabels[i])
      sortButtonsLabels[i]->color = static_cast<int>(i) == _num ? selectedColor : unselectedColor;
}

}  // namespace tt::game
