#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt::ui {
class Button;
class RectTransform;
class Selectable;
class Text;
}  // namespace tt::ui

namespace tt::game {

// The settings screen's sub-tabs: one page shown in place, the others one screen below it; focus
// goes down from a top button only into the page that is shown.
class SettingsTabsManager : public Component {
 public:
  std::vector<ui::RectTransform*> settingsTabs;
  std::vector<ui::Text*> tabsLabels;   // at least as many as settingsTabs
  Color chosenLabel{1, 1, 1, 1};
  Color unchosenLabel{0.6f, 0.6f, 0.6f, 1};
  std::vector<ui::Button*> buttonsTop;  // at least as many as settingsTabs
  ui::RectTransform* underline = nullptr;
  // The button under the pages (save): up from it goes to the shown page's last control.
  ui::Selectable* saveButton = nullptr;
  std::vector<ui::Selectable*> lastOnPage;  // one per page, in the pages' order

  void ChooseNewSettingsTab(int _num);
  int Shown() const { return shown; }

  void Start() override;

 private:
  void SetFirstDownSelectables();
  // The area the pages are laid out in: the pages' parent, else the screen.
  Vector2 ScreenSize() const;

  std::vector<ui::Selectable*> firstDownSelectable;
  int shown = -1;
};

}  // namespace tt::game
