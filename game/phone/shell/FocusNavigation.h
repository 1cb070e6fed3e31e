#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class GameObject;
}
namespace tt::ui {
class Image;
class RectTransform;
}  // namespace tt::ui

namespace tt::game {

class SwitchTabs;

// A tab's candidates for the first focused element, in order of preference.
class ButtonGroup : public Component {
 public:
  std::vector<GameObject*> firstButton;

  // Clears the focus, then gives it to the first candidate that is active in the scene (if any).
  void SetFirstButton();
  GameObject* GetFirstButton() const;
};

// Keeps the focus on a live element of the shown tab and puts the selection mark on it.
class ButtonsManager : public Component {
 public:
  SwitchTabs* switchTabs = nullptr;
  ui::RectTransform* imageMark = nullptr;
  GameObject* currentGO = nullptr;

  void SetNewButton(GameObject* _button);
  void Update() override;

 private:
  // Whether the mark may sit on the element: one of the phone's tabs holds it, and it is not in a
  // pop-up layer (an open drop-down's list) or the blocker beside one, which are destroyed on
  // closing and would take the mark with them.
  bool Markable(const GameObject* go) const;
};

// The blinking frame on the focused element (the console's; invisible on phones).
class MarkImage : public Component {
 public:
  bool isEnabled = true;
  bool rainbowMark = false;
  ui::Image* image = nullptr;
  Color colorMin{1, 1, 1, 0.25f};
  Color colorMax{1, 1, 1, 1};
  float alphaSpeed = 3.0f;    // radians of blink phase per second
  float rainbowSpeed = 0.5f;  // hue units per second
  float angle = 0.0f;
  Color colorRainbow{};

  void Update() override;
};

}  // namespace tt::game
