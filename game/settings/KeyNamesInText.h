#pragma once
#include <string>

#include "engine/core/Component.h"
#include "game/settings/KeyBindings.h"

namespace tt::ui {
class Text;
}

namespace tt::game {

// A help text that names the keyboard's keys: with the default bindings it shows `defaultText` as
// written; with others, its keyboard sentence (from "Keyboard: " to the end of that line) names the
// keys the player bound instead.
class KeyNamesInText : public Component {
 public:
  ui::Text* text = nullptr;
  std::string defaultText;

  // The text for these bindings.
  std::string Compose(const KeyBindings& _keys) const;

  void Start() override;
  void Update() override;

 private:
  KeyBindings shown_;
  bool started_ = false;
};

}  // namespace tt::game
