/*
 * Holds the index of the chosen option and builds the pop-up list anew at each opening. A click or
 * submit leads to Show(), which creates a full-canvas blocker and a scroll view with one toggle
 * per option. A toggle's change goes through SelectItem() to SetValue() and then Hide(); the
 * blocker, the close keys and disabling go straight to Hide(). list_ marks the open state, while
 * expanded_ and closedFrame_ are shared by all drop-downs, so Show() and Hide() must keep that
 * count in step.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Widgets.h"

namespace tt::ui {

// With four options, 9 becomes 3 and -2 becomes 0. The empty case stands apart because std::clamp
// must not get an upper bound (-1 here) below the lower one.
void Dropdown::SetValueWithoutNotify(int index) {
  if (options.empty()) {
    value_ = 0;
  } else {
    value_ = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
  }
  RefreshShownValue();
}

// Clamping comes before the comparison, so with four options and value 3 a call with 9 raises
// nothing. Listeners run after the value and caption are updated and read the new state.
void Dropdown::SetValue(int index) {
  if (options.empty()) return;
  const int clamped = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
  if (clamped == value_) return;
  SetValueWithoutNotify(clamped);
  onValueChanged.Raise(value_);
}

// options is public and can shrink while value_ stays, so the index is checked again here. The
// caption image is switched off without a sprite, as an Image would then draw a flat rectangle.
void Dropdown::RefreshShownValue() {
  const OptionData* shown = value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[static_cast<size_t>(value_)] : nullptr;
  if (captionText) captionText->SetText(shown ? std::string_view(shown->text) : std::string_view());
  if (captionImage) {
    captionImage->sprite = shown ? shown->image : nullptr;
    captionImage->SetEnabled(captionImage->sprite != nullptr);
  }
}

void Dropdown::Start() { RefreshShownValue(); }

// A list closed in frame 100 has already left the count, but the answer stays true until frame
// 101, so code running later in that frame does not act on the same key press.
bool Dropdown::BackKeyTaken() { return expanded_ > 0 || closedFrame_ == Time::frameCount; }

void Dropdown::Update() {
  if (IsExpanded() && (Input::GetKeyDown(KeyCode::Escape) || Input::GetButtonDown(GamepadButton::FaceBottom))) Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) { Show(); }
void Dropdown::OnSubmit() { Show(); }

// The blocker hangs under the root canvas, not under this object, so disabling the drop-down alone
// would leave it there taking presses.
void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::Show() {
  if (IsExpanded() || !IsActive() || !IsInteractable() || options.empty()) return;
  Scene* scene = gameObject()->scene();
  RectTransform* self = GetComponent<RectTransform>();
  Canvas* root = self ? self->rootCanvas() : nullptr;
  if (!scene || !root) return;
  const int n = static_cast<int>(options.size());

  // Closes the list when pressed beside it; over everything else of the canvas, under the list.
  Image* blockerImage = CreateImage(*scene, root->gameObject(), "Blocker", {0, 0, 0, 0});
  RectOf(blockerImage->gameObject())->Stretch();
  auto* blockerButton = blockerImage->gameObject()->AddComponent<Button>();
  blockerButton->navigation.mode = Navigation::Mode::None;
  blockerButton->onClick.Add(this, [this] { Hide(); });
  blocker_ = blockerImage->gameObject();

  Image* listImage = CreateImage(*scene, gameObject(), "Dropdown List", listColor);
  GameObject* listGo = listImage->gameObject();
  RectTransform* listRect = RectOf(listGo);
  if (templateRect) {
    // A short list is only as tall as its items, not left with empty rows below them.
    Vector2 size = templateRect->sizeDelta();
    // Only when the two vertical anchors meet is sizeDelta.y the height itself; otherwise it is
    // added to a share of the parent's height and cannot be compared with the items.
    if (templateRect->anchorMin().y == templateRect->anchorMax().y)
      size.y = std::min(size.y, itemHeight * static_cast<float>(n));
    listRect->Set(templateRect->anchorMin(), templateRect->anchorMax(), templateRect->pivot(),
                  templateRect->anchoredPosition(), size);
  } else {
    // At 80 units per item and five visible, three options give 240 and twelve give 400. The inner
    // max keeps the clamp's upper bound from falling below 1.
    const float height = itemHeight * static_cast<float>(std::clamp(n, 1, std::max(1, visibleItems)));
    listRect->Set({0, 0}, {1, 0}, {0.5f, 1.0f}, {0, -2}, {0, height});
  }
  // A list that would hang below the canvas opens upwards instead, mirrored about the drop-down.
  {
    const float lowest = listRect->CanvasBounds().y;
    const float floor = root->rectTransform()->CanvasBounds().y;
    if (lowest < floor - 0.5f) {
      // The default list, with anchors at 0, pivot 1 and y -2, gets anchors at 1, pivot 0 and y 2,
      // and so stands two units above the drop-down. Minimum and maximum trade places to stay in
      // order.
      const Vector2 aMin = listRect->anchorMin(), aMax = listRect->anchorMax(), pv = listRect->pivot();
      const Vector2 pos = listRect->anchoredPosition();
      listRect->Set({aMin.x, 1.0f - aMax.y}, {aMax.x, 1.0f - aMin.y}, {pv.x, 1.0f - pv.y}, {pos.x, -pos.y},
                    listRect->sizeDelta());
    }
  }
  listGo->AddComponent<Canvas>()->overrideSorting = true;
  auto* scroll = listGo->AddComponent<ScrollRect>();
  scroll->vertical = true;
  scroll->horizontal = false;
  scroll->scrollSensitivity = itemHeight;

  Image* viewportImage = CreateImage(*scene, listGo, "Viewport", {0, 0, 0, 0});
  GameObject* viewportGo = viewportImage->gameObject();
  RectTransform* viewport = RectOf(viewportGo);
  viewport->Set({0, 0}, {1, 1}, {0, 1}, {0, 0}, {-scrollbarWidth, 0});
  viewportGo->AddComponent<RectMask>();

  GameObject* contentGo = CreateUiObject(*scene, "Content", viewportGo);
  RectTransform* content = RectOf(contentGo);
  content->Set({0, 1}, {1, 1}, {0.5f, 1.0f}, {0, 0}, {0, itemHeight * static_cast<float>(n)});

  Toggle* previous = nullptr;
  Toggle* chosen = nullptr;
  for (int i = 0; i < n; ++i) {
    const OptionData& option = options[static_cast<size_t>(i)];
    Image* background = CreateImage(*scene, contentGo, "Item " + std::to_string(i) + ": " + option.text, itemColor);
    GameObject* itemGo = background->gameObject();
    RectOf(itemGo)->Set({0, 1}, {1, 1}, {0.5f, 1.0f}, {0, -itemHeight * static_cast<float>(i)}, {0, itemHeight});
    auto* toggle = itemGo->AddComponent<Toggle>();
    toggle->targetGraphic = background;
    Image* check = CreateImage(*scene, itemGo, "Item Checkmark", checkmarkColor);
    // At an item height of 80 the mark is 24 wide around x = 32 and ends at 44; the label starts
    // at 64 and runs to the item's right edge.
    RectOf(check->gameObject())->Set({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {itemHeight * 0.4f, 0},
                                     {itemHeight * 0.3f, itemHeight * 0.3f});
    toggle->graphic = check;
    toggle->SetIsOnWithoutNotify(i == value_);
    const FontChain* font = option.font                            ? option.font
                            : captionText && captionText->font() ? captionText->font()
                                                                 : itemFont;
    Text* label = CreateText(*scene, itemGo, "Item Label", option.text, font, itemFontSize, itemTextColor);
    label->verticalAlignment = VerticalAlign::Middle;
    label->wrap = false;
    label->autoSize = true;
    label->maxSize = itemFontSize;
    label->minSize = std::min(itemFontSize, std::max(10.0f, itemFontSize * 0.5f));
    RectOf(label->gameObject())->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {itemHeight * 0.4f, 0}, {-itemHeight * 0.8f, 0});
    toggle->navigation.mode = Navigation::Mode::Explicit;
    if (previous) {
      previous->navigation.selectOnDown = toggle;
      toggle->navigation.selectOnUp = previous;
    }
    previous = toggle;
    if (i == value_) chosen = toggle;
    // The toggle's new state is ignored, so switching off the option already chosen closes the
    // list too; SetValue() then finds the index unchanged and raises nothing.
    toggle->onValueChanged.Add(this, [this, i](bool) { SelectItem(i); });
  }

  Image* barImage = CreateImage(*scene, listGo, "Scrollbar", scrollbarColor);
  GameObject* barGo = barImage->gameObject();
  RectOf(barGo)->Set({1, 0}, {1, 1}, {1, 1}, {0, 0}, {scrollbarWidth, 0});
  auto* bar = barGo->AddComponent<Scrollbar>();
  bar->targetGraphic = barImage;
  bar->direction = SliderDirection::BottomToTop;
  bar->navigation.mode = Navigation::Mode::None;
  GameObject* area = CreateUiObject(*scene, "Sliding Area", barGo);
  RectOf(area)->Stretch();
  Image* handle = CreateImage(*scene, area, "Handle", handleColor);
  RectOf(handle->gameObject())->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  bar->handleRect = RectOf(handle->gameObject());

  scroll->content = content;
  scroll->viewport = viewport;
  scroll->verticalScrollbar = bar;
  list_ = listGo;
  ++expanded_;
  // The wiring above was made on live objects; the scroll view takes its scroll bar on enable.
  scroll->SetEnabled(false);
  scroll->SetEnabled(true);
  // Show the chosen option: the top of the list at the first, the bottom at the last.
  scroll->SetVerticalNormalizedPosition(n > 1 ? 1.0f - static_cast<float>(value_) / static_cast<float>(n - 1) : 1.0f);
  if (chosen) chosen->Select();
}

void Dropdown::SelectItem(int index) {
  SetValue(index);
  Hide();
}

void Dropdown::Hide() {
  if (!list_ && !blocker_) return;
  Scene* scene = gameObject()->scene();
  GameObject* list = list_;
  GameObject* blocker = blocker_;
  if (list_) {
    --expanded_;
    closedFrame_ = Time::frameCount;
  }
  // Cleared before the objects are destroyed, so from here on IsExpanded() is false and another
  // Hide() returns at once.
  list_ = blocker_ = nullptr;
  if (scene) {
    scene->Destroy(list);
    scene->Destroy(blocker);
  }
  if (EventSystem* es = EventSystem::current()) {
    GameObject* focused = es->currentSelectedGameObject();
    // A focused list item may just have been destroyed; the focus must not stay on it, even when
    // the drop-down is inactive and cannot take it back below.
    if (focused && focused->destroyed()) es->SetSelectedGameObject(nullptr);
  }
  if (IsActive()) Select();
}

}  // namespace tt::ui
