/*
 * Builds ready-made widgets out of plain objects, rectangles and components. Each composite starts
 * with one object from CreateUiObject or CreateImage, hangs its parts under it as children, and
 * stores pointers to those parts in the widget component, which drives them later. Nothing is kept
 * here between calls, and the returned component is the handle for further changes. The sizes set
 * here are defaults that a caller can replace, for instance with Place.
 */
#include "engine/ui/UiBuilder.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace tt::ui {

GameObject* CreateUiObject(Scene& scene, std::string name, GameObject* parent) {
  GameObject* go = scene.CreateGameObject(std::move(name), parent);
  // Added first, so that later RectOf calls on this object find a rectangle to lay out.
  go->AddComponent<RectTransform>();
  return go;
}

RectTransform* RectOf(GameObject* go) { return go ? go->GetComponent<RectTransform>() : nullptr; }

Canvas* CreateCanvas(Scene& scene, std::string name, Vector2 referenceResolution, float matchWidthOrHeight) {
  GameObject* go = CreateUiObject(scene, std::move(name), nullptr);
  auto* canvas = go->AddComponent<Canvas>();
  canvas->referenceResolution = referenceResolution;
  canvas->matchWidthOrHeight = matchWidthOrHeight;
  // Refresh comes after both fields, so that it works with the caller's reference resolution and
  // match value.
  canvas->Refresh();
  return canvas;
}

EventSystem* CreateEventSystem(Scene& scene) {
  return scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
}

void Place(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size) {
  // With both anchors at one point the size is absolute. Anchor {1, 0}, position {-20, 20} and
  // size {200, 100} put the bottom right corner 20 units in from the parent's. `go` must have a
  // RectTransform, as the pointer is used directly.
  RectOf(go)->Set(anchor, anchor, anchor, position, size);
}

Image* CreateImage(Scene& scene, GameObject* parent, std::string name, Color color, std::shared_ptr<Sprite> sprite) {
  GameObject* go = CreateUiObject(scene, std::move(name), parent);
  auto* image = go->AddComponent<Image>();
  image->color = color;
  image->sprite = std::move(sprite);
  return image;
}

Text* CreateText(Scene& scene, GameObject* parent, std::string name, std::string_view text, const FontChain* font,
                 float fontSize, Color color) {
  GameObject* go = CreateUiObject(scene, std::move(name), parent);
  auto* label = go->AddComponent<Text>();
  label->SetText(text);
  label->SetFont(font);
  label->fontSize = fontSize;
  label->color = color;
  return label;
}

Button* CreateButton(Scene& scene, GameObject* parent, std::string name, std::string_view label,
                     const FontChain* font, float fontSize) {
  // Image and button share one object, so resizing it resizes the picture; the label is a child
  // and is therefore drawn over it.
  Image* background = CreateImage(scene, parent, std::move(name), {1, 1, 1, 1});
  GameObject* go = background->gameObject();
  RectOf(go)->SetSizeDelta({320, 96});
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = background;
  Text* text = CreateText(scene, go, "Text", label, font, fontSize, {0.1f, 0.1f, 0.1f, 1});
  RectOf(text->gameObject())->Stretch();
  text->alignment = TextAlign::Center;
  text->verticalAlignment = VerticalAlign::Middle;
  return button;
}

Toggle* CreateToggle(Scene& scene, GameObject* parent, std::string name, std::string_view label,
                     const FontChain* font, float fontSize) {
  GameObject* go = CreateUiObject(scene, std::move(name), parent);
  RectOf(go)->SetSizeDelta({400, 80});
  auto* toggle = go->AddComponent<Toggle>();
  Image* box = CreateImage(scene, go, "Background", {1, 1, 1, 1});
  RectOf(box->gameObject())->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {64, 64});
  Image* check = CreateImage(scene, box->gameObject(), "Checkmark", {0.2f, 0.55f, 0.95f, 1});
  // Stretched anchors make the size a difference from the parent: 64 - 20 leaves a mark of 44
  // units centred in the box.
  RectOf(check->gameObject())->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
  Text* text = CreateText(scene, go, "Label", label, font, fontSize, {1, 1, 1, 1});
  // Keeps 88 units free on the left for the box. In a toggle 400 wide the label is 312 wide and
  // centred at 244, so it spans 88 to 400.
  RectOf(text->gameObject())->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {44, 0}, {-88, 0});
  text->verticalAlignment = VerticalAlign::Middle;
  text->wrap = false;
  toggle->targetGraphic = box;
  toggle->graphic = check;
  return toggle;
}

Slider* CreateSlider(Scene& scene, GameObject* parent, std::string name) {
  GameObject* go = CreateUiObject(scene, std::move(name), parent);
  RectOf(go)->SetSizeDelta({600, 60});
  Image* back = CreateImage(scene, go, "Background", {0.3f, 0.3f, 0.34f, 1});
  RectOf(back->gameObject())->Set({0, 0.25f}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* fillArea = CreateUiObject(scene, "Fill Area", go);
  RectOf(fillArea)->Set({0, 0.25f}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Image* fill = CreateImage(scene, fillArea, "Fill", {0.2f, 0.55f, 0.95f, 1});
  // Zero width at the left edge. The slider moves only the anchors along its axis, and with no
  // extra size the fill covers exactly that share of the area.
  RectOf(fill->gameObject())->Set({0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* slideArea = CreateUiObject(scene, "Handle Slide Area", go);
  // Narrower than the slider by 40, the handle's width, because the handle is centred on its
  // anchor. At 600 wide the area spans 20 to 580, so the handle ends flush with 0 and 600.
  RectOf(slideArea)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, 0});
  Image* handle = CreateImage(scene, slideArea, "Handle", {1, 1, 1, 1});
  RectOf(handle->gameObject())->Set({0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, 0});
  auto* slider = go->AddComponent<Slider>();
  slider->fillRect = RectOf(fill->gameObject());
  slider->handleRect = RectOf(handle->gameObject());
  slider->targetGraphic = handle;
  return slider;
}

Scrollbar* CreateScrollbar(Scene& scene, GameObject* parent, std::string name, bool vertical) {
  Image* back = CreateImage(scene, parent, std::move(name), {0.3f, 0.3f, 0.34f, 1});
  GameObject* go = back->gameObject();
  RectOf(go)->SetSizeDelta(vertical ? Vector2{30, 400} : Vector2{400, 30});
  GameObject* area = CreateUiObject(scene, "Sliding Area", go);
  RectOf(area)->Stretch();
  Image* handle = CreateImage(scene, area, "Handle", {0.8f, 0.8f, 0.84f, 1});
  // No extra size, so the handle covers just the part of the track that Scrollbar::UpdateVisuals
  // gives its anchors.
  RectOf(handle->gameObject())->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* bar = go->AddComponent<Scrollbar>();
  bar->direction = vertical ? SliderDirection::BottomToTop : SliderDirection::LeftToRight;
  bar->handleRect = RectOf(handle->gameObject());
  bar->targetGraphic = handle;
  return bar;
}

ScrollRect* CreateScrollView(Scene& scene, GameObject* parent, std::string name, float contentHeight) {
  Image* back = CreateImage(scene, parent, std::move(name), {0.15f, 0.15f, 0.18f, 1});
  GameObject* go = back->gameObject();
  RectOf(go)->SetSizeDelta({600, 500});
  auto* scroll = go->AddComponent<ScrollRect>();
  Image* viewImage = CreateImage(scene, go, "Viewport", {0, 0, 0, 0});
  GameObject* viewport = viewImage->gameObject();
  // The pivot is at the top left, so the 30 units come off the right side: of 600, the view takes
  // 0 to 570 and the scroll bar 570 to 600.
  RectOf(viewport)->Set({0, 0}, {1, 1}, {0, 1}, {0, 0}, {-30, 0});
  viewport->AddComponent<RectMask>();
  GameObject* content = CreateUiObject(scene, "Content", viewport);
  // As wide as the viewport and hung from its top edge, so a larger `contentHeight` extends
  // downwards.
  RectOf(content)->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, contentHeight});
  // A child of the outer object and not of the viewport, whose mask would clip it.
  Scrollbar* bar = CreateScrollbar(scene, go, "Scrollbar Vertical", true);
  RectOf(bar->gameObject())->Set({1, 0}, {1, 1}, {1, 1}, {0, 0}, {30, 0});
  bar->navigation.mode = Navigation::Mode::None;
  scroll->content = RectOf(content);
  scroll->viewport = RectOf(viewport);
  scroll->verticalScrollbar = bar;
  scroll->vertical = true;
  scroll->horizontal = false;
  return scroll;
}

Dropdown* CreateDropdown(Scene& scene, GameObject* parent, std::string name, const FontChain* font, float fontSize) {
  Image* back = CreateImage(scene, parent, std::move(name), {1, 1, 1, 1});
  GameObject* go = back->gameObject();
  RectOf(go)->SetSizeDelta({500, 90});
  auto* dropdown = go->AddComponent<Dropdown>();
  dropdown->targetGraphic = back;
  Text* caption = CreateText(scene, go, "Label", "", font, fontSize, {0.12f, 0.12f, 0.14f, 1});
  RectOf(caption->gameObject())->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, 0}, {-60, 0});
  caption->verticalAlignment = VerticalAlign::Middle;
  caption->wrap = false;
  Image* arrow = CreateImage(scene, go, "Arrow", {0.3f, 0.3f, 0.34f, 1});
  RectOf(arrow->gameObject())->Set({1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-36, 0}, {30, 30});
  GameObject* templ = CreateUiObject(scene, "Template", go);
  // Hangs by its top pivot 2 units under the bottom edge, 400 high and as wide as the drop-down.
  RectOf(templ)->Set({0, 0}, {1, 0}, {0.5f, 1}, {0, -2}, {0, 400});
  templ->SetActive(false);
  dropdown->captionText = caption;
  dropdown->templateRect = RectOf(templ);
  dropdown->itemFont = font;
  dropdown->itemFontSize = fontSize;
  // Rows follow the text: a font size of 40 gives rows 80 high.
  dropdown->itemHeight = fontSize * 2.0f;
  return dropdown;
}

}  // namespace tt::ui
