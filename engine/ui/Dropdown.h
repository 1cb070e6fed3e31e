#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/text/TextEngine.h"

namespace tt {
class Sprite;
}

namespace tt::ui {

class Image;
class RectTransform;
class Text;

struct OptionData {
  std::string text;
  std::shared_ptr<Sprite> image;
  // Null: the font in force (the caption's). An option that names something in another script (a
  // language named in its own) may bring its own.
  const FontChain* font = nullptr;
};

// A button that shows the chosen option and, when pressed, opens a list of all options. While open,
// the drop-down has one more child, "Dropdown List" (a scroll view of one toggle per option, with a
// "Scrollbar" child), and a full-canvas "Blocker" under the root canvas closes it when pressed
// beside the list; closing removes both, so a closed drop-down has exactly the children it was
// built with. The list takes the place and width of the inactive "Template" child when there is one,
// and its height when the items need that much; the items are drawn in the caption's font, the one
// in force, shrunk where an option is wider than the list.
class Dropdown : public Selectable {
 public:
  RectTransform* templateRect = nullptr;
  Text* captionText = nullptr;
  Image* captionImage = nullptr;
  std::vector<OptionData> options;
  Event<int> onValueChanged;

  // The list's look.
  const FontChain* itemFont = nullptr;
  float itemFontSize = 36.0f;
  float itemHeight = 80.0f;
  int visibleItems = 5;  // without a template: the list's height in items
  float scrollbarWidth = 24.0f;
  Color listColor{0.97f, 0.97f, 0.97f, 1};
  Color itemColor{1, 1, 1, 1};
  Color itemTextColor{0.12f, 0.12f, 0.14f, 1};
  Color checkmarkColor{0.2f, 0.55f, 0.95f, 1};
  Color scrollbarColor{0.85f, 0.85f, 0.87f, 1};
  Color handleColor{0.55f, 0.55f, 0.6f, 1};

  int value() const { return value_; }
  // Clamped to the options; raises onValueChanged only when the index changes.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // Writes the chosen option into the caption.
  void RefreshShownValue();

  bool IsExpanded() const { return list_ != nullptr; }
  // A list is open, or one closed in this frame: Escape and B are the list's way out then, not a
  // back key of the screen under it.
  static bool BackKeyTaken();
  GameObject* list() const { return list_; }
  void Show();
  void Hide();

  uint32_t pointerEvents() const override { return Down | Up | Click; }
  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit() override;
  void Start() override;
  void Update() override;  // Escape or the controller's B closes an open list
  void OnDisable() override;

 private:
  void SelectItem(int index);
  int value_ = 0;
  GameObject* list_ = nullptr;
  GameObject* blocker_ = nullptr;
  static inline int expanded_ = 0;
  static inline long closedFrame_ = -1;
};

}  // namespace tt::ui
