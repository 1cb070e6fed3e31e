/*
 * Builds the captions, labels and keys of the phone's tabs from one shared scene, content table
 * and font chain, so callers supply only text, place and look.
 */
#include "scenes/PhoneUiKit.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Widgets.h"
#include "game/content/Content.h"

namespace tt::scenes::phone_ui {

std::string Kit::Say(const char* id) const {
  // Without content or a matching record the id itself comes back, so a missing text shows on
  // screen as its id.
  const game::TextSO* text = content ? content->FindText(id) : nullptr;
  return text ? text->GetText(game::EnumLanguages::English) : std::string(id);
}

ui::Text* Kit::Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor,
                     Vector2 at, Vector2 size, float fontSize, Color color, ui::TextAlign align) const {
  ui::Text* t = ui::CreateText(scene, parent, name, text, font, fontSize, color);
  // Both anchors are one point, so size is absolute and does not stretch with the parent.
  ui::RectOf(t->gameObject())->Set(anchor, anchor, {0.5f, 0.5f}, at, size);
  t->alignment = align;
  t->verticalAlignment = ui::VerticalAlign::Middle;
  t->wrap = true;
  return t;
}

ui::Button* Kit::Key(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor,
                     Vector2 at, Vector2 size, float fontSize, Color color) const {
  ui::Button* b = ui::CreateButton(scene, parent, name, text, font, fontSize);
  ui::RectOf(b->gameObject())->Set(anchor, anchor, {0.5f, 0.5f}, at, size);
  // The cast relies on CreateButton using an Image as target graphic.
  static_cast<ui::Image*>(b->targetGraphic)->color = color;
  return b;
}

}  // namespace tt::scenes::phone_ui
