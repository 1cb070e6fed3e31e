#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/text/TextEngine.h"

namespace tt {
class GameObject;
class Scene;
class Sprite;
}  // namespace tt

namespace tt::ui {

class Button;
class Canvas;
class Dropdown;
class ScrollRect;
class Scrollbar;
class Slider;
class Toggle;
class EventSystem;
class Image;
class RectTransform;
class Text;

// Scene builders' shorthand for user-interface objects: each call makes an object with a
// RectTransform under `parent` (a root object when null) and the components of that widget, wired as
// a designer would. Everything stays plain fields and can be changed afterwards.

GameObject* CreateUiObject(Scene& scene, std::string name, GameObject* parent);
RectTransform* RectOf(GameObject* go);  // the object's RectTransform

// A root canvas object in screen space, scaled from the reference resolution.
Canvas* CreateCanvas(Scene& scene, std::string name, Vector2 referenceResolution = {1080, 1920},
                     float matchWidthOrHeight = 0.0f);
EventSystem* CreateEventSystem(Scene& scene);

Image* CreateImage(Scene& scene, GameObject* parent, std::string name, Color color,
                   std::shared_ptr<Sprite> sprite = nullptr);
Text* CreateText(Scene& scene, GameObject* parent, std::string name, std::string_view text,
                 const FontChain* font, float fontSize, Color color = {0, 0, 0, 1});
// A button: an Image background (the target graphic) with a "Text" child stretched over it.
Button* CreateButton(Scene& scene, GameObject* parent, std::string name, std::string_view label,
                     const FontChain* font, float fontSize = 40.0f);

// A toggle: a "Background" box with a "Checkmark" inside, and a "Label" to its right.
Toggle* CreateToggle(Scene& scene, GameObject* parent, std::string name, std::string_view label,
                     const FontChain* font, float fontSize = 40.0f);
// A horizontal slider: "Background", "Fill Area"/"Fill" and "Handle Slide Area"/"Handle".
Slider* CreateSlider(Scene& scene, GameObject* parent, std::string name);
// A scroll bar with a "Sliding Area"/"Handle"; vertical ones run bottom to top.
Scrollbar* CreateScrollbar(Scene& scene, GameObject* parent, std::string name, bool vertical);
// A scroll view: a clipped "Viewport" holding a "Content" rectangle (top-anchored, `contentHeight`
// high) and a vertical "Scrollbar Vertical" on the right.
ScrollRect* CreateScrollView(Scene& scene, GameObject* parent, std::string name, float contentHeight);
// A drop-down with the children "Label", "Arrow" and an inactive "Template" below it.
Dropdown* CreateDropdown(Scene& scene, GameObject* parent, std::string name, const FontChain* font,
                         float fontSize = 40.0f);

// Places a rectangle: anchors at one point `anchor` (0..1 of the parent), pivot there too, at
// `position` from it, of `size`.
void Place(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size);

}  // namespace tt::ui
