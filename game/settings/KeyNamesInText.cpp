/*
 * Rewrites the keyboard sentence of a help text when the bindings differ from the defaults.
 * Without paragraphs, it cuts the sentence out of `defaultText` and puts a generated one in its
 * place. With them, it replaces one part of the shared list and lets that component compose the
 * whole text. Start must save the original part before Show first replaces it, and Update calls
 * Show again when the active bindings change.
 */
#include "game/settings/KeyNamesInText.h"

#include "engine/input/KeyNames.h"
#include "engine/ui/Text.h"
#include "game/persistence/SaveData.h"
#include "game/settings/LanguageSettings.h"
#include "game/settings/TextLanguageParts.h"

namespace tt::game {

std::string KeyNamesInText::Sentence(const KeyBindings& _keys) {
  auto key = [&_keys](KeyAction a) { return std::string(KeyLabel(_keys.KeyFor(a))); };
  return "Keyboard: " + key(KeyAction::HitLeft) + ", " + key(KeyAction::HitCenter) + " or " +
                               key(KeyAction::HitCenterSecond) + ", " + key(KeyAction::HitRight) +
                               " hit the left, centre and right zones. " + key(KeyAction::Pause) +
                               " pauses into the phone; in the phone Escape goes back a screen. " +
                               key(KeyAction::Restart) + " restarts the run. F11 fullscreen. Keys are changed in "
                               "the settings.";
}

std::string KeyNamesInText::Compose(const KeyBindings& _keys) const {
  if (_keys == KeyBindings::Defaults()) return defaultText;
  const std::string start = "Keyboard: ";
  const auto from = defaultText.find(start);
  if (from == std::string::npos) return defaultText;
  // The cut stops before the newline, which stays with the rest. For "A\nKeyboard: x\nB", "A\n"
  // and "\nB" are kept around the new sentence; without a later newline, the sentence runs to the
  // end.
  const auto to = defaultText.find('\n', from);
  const std::string sentence = Sentence(_keys);
  return defaultText.substr(0, from) + sentence + (to == std::string::npos ? "" : defaultText.substr(to));
}

void KeyNamesInText::Start() {
  language_ = static_cast<EnumLanguages>(SaveData::current().language);
  // Once Show has run, the part may hold the generated sentence, so `started_` stops that from
  // being saved as the original.
  if (paragraphs && keyboardPart < paragraphs->parts.size() && !started_) {
    keyboardText_ = paragraphs->parts[keyboardPart].text;
    keyboardFallback_ = paragraphs->parts[keyboardPart].fixed;
  }
  Show();
}

void KeyNamesInText::Show() {
  // The bindings are recorded before the early return, so a missing label does not make Update
  // call this every frame.
  shown_ = KeyBindings::Active();
  started_ = true;
  if (!text) return;
  if (!paragraphs || keyboardPart >= paragraphs->parts.size()) {
    text->SetText(Compose(shown_));
    return;
  }
  TextLanguageParts::Part& part = paragraphs->parts[keyboardPart];
  // Going back to the defaults restores the saved translation and fallback. Otherwise the part has
  // no translation, only the generated English sentence as its fixed text.
  if (shown_ == KeyBindings::Defaults())
    part = {keyboardText_, keyboardFallback_};
  else
    part = {nullptr, Sentence(shown_)};
  text->SetText(paragraphs->Compose(language_));
}

void KeyNamesInText::Update() {
  // Six keys compared a frame; the words are made again only when a binding changed.
  if (started_ && KeyBindings::Active() == shown_) return;
  Show();
}

void KeyNamesInText::OnEnable() {
  // Only stores the language, for the next Show to compose with.
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) { language_ = l; });
}

void KeyNamesInText::OnDisable() { LanguageSettings::OnLanguageChange.Remove(this); }

}  // namespace tt::game
