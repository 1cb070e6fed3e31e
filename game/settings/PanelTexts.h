#pragma once
#include <string>
#include <string_view>

#include "game/types/Enums.h"

namespace tt {
class GameObject;
}

namespace tt::game {

class Content;

// The texts of a screen whose lines change while it is shown (counts, values): looked up by id in
// the language in force, with "{0}" in the text replaced by an argument.
class PanelTexts {
 public:
  const Content* content = nullptr;
  EnumLanguages language = EnumLanguages::English;

  std::string Get(std::string_view _id) const;
  std::string Format(std::string_view _id, std::string_view _arg) const;
};

// True when `_screen` is drawn: active, and on a canvas that is (the phone hides a tab by switching
// its canvas off). A screen without a canvas counts as shown.
bool ScreenShown(const GameObject* _screen);

// A signed whole number of milliseconds as shown next to the offsets: "+40", "0", "-15".
std::string SignedMs(int _ms);

}  // namespace tt::game
