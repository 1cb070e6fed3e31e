/*
 * Switches pages by moving them, not deactivating them, so the focus links have to change along
 * with the positions. Start records each top button's down target and then shows page 0; each
 * later choice restores the chosen button's recorded target and clears the others. Pages, labels,
 * buttons and last controls are matched by index.
 */
#include "game/settings/SettingsTabsManager.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"

namespace tt::game {

void SettingsTabsManager::Start() {
  SetFirstDownSelectables();
  ChooseNewSettingsTab(0);
}

// Must run before the first choice, which overwrites these links; a null button still adds an
// entry, so the indices stay aligned with buttonsTop.
void SettingsTabsManager::SetFirstDownSelectables() {
  firstDownSelectable.clear();
  for (ui::Button* b : buttonsTop) firstDownSelectable.push_back(b ? b->navigation.selectOnDown : nullptr);
}

Vector2 SettingsTabsManager::ScreenSize() const {
  // The settings live on the phone's screen, which is smaller than the window: "one screen below"
  // is measured on the area the pages fill, so a hidden page never peeks into it.
  for (ui::RectTransform* page : settingsTabs)
    if (page)
      if (ui::RectTransform* parent = page->parentRect()) return parent->size();
  return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

void SettingsTabsManager::ChooseNewSettingsTab(int _num) {
  const Vector2 screen = ScreenSize();
  for (size_t i = 0; i < settingsTabs.size(); ++i) {
    const bool chosen = static_cast<int>(i) == _num;
    // On a 400 by 300 area a hidden page goes to (200, -300).
    if (ui::RectTransform* page = settingsTabs[i])
      page->gameObject()->transform().localPosition = chosen ? Vector3{0, 0, 0} : Vector3{screen.x * 0.5f, -screen.y, 0};
    ui::Text* label = i < tabsLabels.size() ? tabsLabels[i] : nullptr;
    if (label) label->color = chosen ? chosenLabel : unchosenLabel;
    if (chosen && label && underline) {
      underline->SetParent(ui::RectOf(label->gameObject()), false);
      underline->SetOffsetMin({0, underline->offsetMin().y});
      underline->SetOffsetMax({0, underline->offsetMax().y});
    }
    if (i < buttonsTop.size() && buttonsTop[i])
      buttonsTop[i]->navigation.selectOnDown =
          chosen && i < firstDownSelectable.size() ? firstDownSelectable[i] : nullptr;
  }
  // A number outside the pages hides them all and leaves this link as it was.
  if (saveButton && _num >= 0 && static_cast<size_t>(_num) < lastOnPage.size() && lastOnPage[static_cast<size_t>(_num)])
    saveButton->navigation.selectOnUp = lastOnPage[static_cast<size_t>(_num)];
  shown = _num;
}

}  // namespace tt::game
