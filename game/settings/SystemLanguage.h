#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::game {

class SaveLoadManager;

// The first launch's language: when no save record was there to load, the system's preferred
// locales choose it (the first one the game has a language for; English when none), and the record
// is saved with it. With a save, the saved language stands whatever the system says.
class SystemLanguage : public Component {
 public:
  SaveLoadManager* saveLoadManager = nullptr;

  // The game's language for one locale ("pl_PL", "pt-BR", "zh_Hant_TW", "nb"); none when it has none.
  static std::optional<EnumLanguages> LanguageForLocale(std::string_view _locale);
  // The first of the locales that names a language, else English.
  static EnumLanguages ChooseLanguage(const std::vector<std::string>& _locales);

  // Runs among the creation steps, after the save is loaded and before any start step reads it.
  void Awake() override;

  bool ChoseOnThisLaunch() const { return chose; }

 private:
  bool chose = false;
};

}  // namespace tt::game
