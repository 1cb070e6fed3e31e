#pragma once
#include <string>

#include "engine/core/Component.h"
#include "game/types/Enums.h"
#include "game/input/KeyBindings.h"

namespace tt::ui {
class Text;
}

namespace tt::game {

struct TextSO;

// A help text that names the keyboard's keys: with the default bindings it shows `defaultText` as
// written; with others, its keyboard sentence (from "Keyboard: " to the end of that line) names the
// keys the player bound instead.
class TextLanguageParts;

// On a label made of localized paragraphs (`paragraphs`), the paragraph `keyboardPart` is the
// keyboard sentence: its translation with the default bindings, the bound keys' sentence (in
// English, as key names are) with others.
class KeyNamesInText : public Component {
 public:
  ui::Text* text = nullptr;
  std::string defaultText;
  TextLanguageParts* paragraphs = nullptr;
  size_t keyboardPart = 0;

  // The sentence that names the bound keys.
  static std::string Sentence(const KeyBindings& _keys);

  // The text for these bindings.
  std::string Compose(const KeyBindings& _keys) const;

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show();

  KeyBindings shown_;
  bool started_ = false;
  std::string keyboardFallback_;
  const TextSO* keyboardText_ = nullptr;  // the paragraph's own translation
  EnumLanguages language_ = EnumLanguages::English;
};

}  // namespace tt::game
