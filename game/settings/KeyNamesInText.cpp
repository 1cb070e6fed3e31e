#include "game/settings/KeyNamesInText.h"

#include "engine/input/KeyNames.h"
#include "engine/ui/Text.h"

namespace tt::game {

std::string KeyNamesInText::Compose(const KeyBindings& _keys) const {
  if (_keys == KeyBindings::Defaults()) return defaultText;
  const std::string start = "Keyboard: ";
  const auto from = defaultText.find(start);
  if (from == std::string::npos) return defaultText;
  const auto to = defaultText.find('\n', from);
  auto key = [&_keys](KeyAction a) { return std::string(KeyLabel(_keys.KeyFor(a))); };
  const std::string sentence = start + key(KeyAction::HitLeft) + ", " + key(KeyAction::HitCenter) + " or " +
                               key(KeyAction::HitCenterSecond) + ", " + key(KeyAction::HitRight) +
                               " hit the left, centre and right zones. " + key(KeyAction::Pause) +
                               " pauses into the phone; in the phone Escape goes back a screen. " +
                               key(KeyAction::Restart) + " restarts the run. F11 fullscreen. Keys are changed in "
                               "the settings.";
  return defaultText.substr(0, from) + sentence + (to == std::string::npos ? "" : defaultText.substr(to));
}

void KeyNamesInText::Start() {
  shown_ = KeyBindings::Active();
  started_ = true;
  if (text) text->SetText(Compose(shown_));
}

void KeyNamesInText::Update() {
  // Six keys compared a frame; the words are made again only when a binding changed.
  if (started_ && KeyBindings::Active() == shown_) return;
  Start();
}

}  // namespace tt::game
