#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/types/Enums.h"

namespace tt::ui {
class Dropdown;
class Text;
}  // namespace tt::ui

namespace tt::game {

class FontSettings;
class SaveLoadManager;

using LanguageChangeDelegate = void(EnumLanguages _language);

// The language in force. Every localized label listens to OnLanguageChange; the choice reaches the
// save only through the settings' save action.
class LanguageSettings : public Component {
 public:
  static inline Event<EnumLanguages> OnLanguageChange;

  EnumLanguages language = EnumLanguages::English;
  SaveLoadManager* saveLoadManager = nullptr;
  ui::Dropdown* dropdown = nullptr;  // one option per language, in EnumLanguages order
  ui::Text* languageUI = nullptr;    // names the chosen language
  FontSettings* fontSettings = nullptr;

  // The drop-down's value-changed action.
  void DropdownLanguageChange(ui::Dropdown* _dropdown);
  void ChangeLanguage(EnumLanguages _language);

  bool ForceUpdated() const { return forceUpdated; }

  void Start() override;
  void Update() override;

 private:
  void LoadLanguage();
  void ChangeLanguageUI();
  // Tells every label `_language` without making it the language in force.
  void ForceUpdateLanguage(EnumLanguages _language);
  void CheckIfChangedFirstTime();
  void SaveLanguage() {}  // the settings' save action copies `language` into the record

  bool forceUpdated = false;
  // The debug key's Korean look is shown; the same key, or a language chosen, ends it.
  bool koreanLook = false;
};

}  // namespace tt::game
