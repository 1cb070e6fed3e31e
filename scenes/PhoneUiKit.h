#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/text/TextEngine.h"

namespace tt {
class GameObject;
class Scene;
namespace ui {
class Button;
class Text;
}  // namespace ui
namespace game {
class Content;
}
}  // namespace tt

namespace tt::scenes::phone_ui {

constexpr Color Hex(unsigned rgb, float a = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f, a};
}
// The phone's palette, the same on every tab.
constexpr Color kInk = Hex(0xf4f5f8);
constexpr Color kPanel = Hex(0x1c1f2a, 0.82f);
constexpr Color kKey = Hex(0xf4f5f8, 0.94f);
constexpr Color kAccent = Hex(0xffb13b);

// The few makers every tab of the phone is built with: captions in English until the language
// settings take them over, labels, and keys in the phone's look.
struct Kit {
  Scene& scene;
  const game::Content* content;
  const ui::FontChain* font;

  std::string Say(const char* id) const;
  ui::Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor,
                  Vector2 at, Vector2 size, float fontSize, Color color = kInk,
                  ui::TextAlign align = ui::TextAlign::Center) const;
  ui::Button* Key(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 at,
                  Vector2 size, float fontSize = 40.0f, Color color = kKey) const;
};

}  // namespace tt::scenes::phone_ui
