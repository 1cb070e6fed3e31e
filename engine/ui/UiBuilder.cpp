#include "engine/ui/UiBuilder.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace tt::ui {

GameObject* CreateUiObject(Scene& scene, std::string name, GameObject* parent) {
  GameObject* go = scene.CreateGameObject(std::move(name), parent);
  go->AddComponent<RectTransform>();
  return go;
}

RectTransform* RectOf(GameObject* go) { return go ? go->GetComponent<RectTransform>() : nullptr; }

Canvas* CreateCanvas(Scene& scene, std::string name, Vector2 referenceResolution, float matchWidthOrHeight) {
  GameObject* go = CreateUiObject(scene, std::move(name), nullptr);
  auto* canvas = go->AddComponent<Canvas>();
  canvas->referenceResolution = referenceResolution;
  canvas->matchWidthOrHeight = matchWidthOrHeight;
  canvas->Refresh();
  return canvas;
}

EventSystem* CreateEventSystem(Scene& scene) {
  return scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
}

void Place(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size) {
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

}  // namespace tt::ui
