/*
 * On a launch with no save file, picks a language from the system's preferred locales, stores it
 * in the record and saves at once. Awake passes the locales to ChooseLanguage, which tries them in
 * order through LanguageForLocale, and that compares the pieces Parts splits out. The save loader
 * must have run before Awake, because the test is whether its file is still there.
 */
#include "game/settings/SystemLanguage.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/input/SystemLocale.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/persistence/SerializationManager.h"

namespace tt::game {
namespace {

// Splits "zh_Hant_TW.UTF-8@euro" into lower-case parts: {"zh", "hant", "tw"}.
std::vector<std::string> Parts(std::string_view locale) {
  std::vector<std::string> out;
  std::string part;
  for (char c : locale) {
    if (c == '.' || c == '@') break;
    if (c == '_' || c == '-') {
      out.push_back(part);
      part.clear();
      continue;
    }
    // std::tolower is undefined for negative values other than EOF, so the character goes through
    // unsigned char first.
    part += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // Pushed even when empty, so there is at least one part and front() is valid for an empty
  // locale.
  out.push_back(part);
  return out;
}

}  // namespace

std::optional<EnumLanguages> SystemLanguage::LanguageForLocale(std::string_view _locale) {
  const std::vector<std::string> parts = Parts(_locale);
  const std::string& lang = parts.front();
  struct Entry {
    const char* code;
    EnumLanguages language;
  };
  static constexpr Entry kTable[] = {
      {"en", EnumLanguages::English},    {"ru", EnumLanguages::Russian},   {"de", EnumLanguages::German},
      {"tr", EnumLanguages::Turkish},    {"es", EnumLanguages::Spanish},   {"fr", EnumLanguages::French},
      {"pl", EnumLanguages::Polish},     {"pt", EnumLanguages::Portuguese}, {"nb", EnumLanguages::Norwegian},
      {"nn", EnumLanguages::Norwegian},  {"no", EnumLanguages::Norwegian}, {"cs", EnumLanguages::Czech},
      {"ja", EnumLanguages::Japanese},   {"ko", EnumLanguages::Korean},
  };
  if (lang == "zh") {
    // Traditional characters: named by script, or by the regions that write them.
    for (size_t i = 1; i < parts.size(); ++i)
      if (parts[i] == "hant" || parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo") return EnumLanguages::ChineseTr;
    // "zh", "zh_CN" and "zh_Hans" end here, while "zh_Hant_TW" has already returned at "hant".
    return EnumLanguages::Chinese;
  }
  // Only the first part counts: "pt_BR" and "pt_PT" both match "pt".
  for (const Entry& e : kTable)
    if (lang == e.code) return e.language;
  return std::nullopt;
}

EnumLanguages SystemLanguage::ChooseLanguage(const std::vector<std::string>& _locales) {
  for (const std::string& locale : _locales)
    if (auto language = LanguageForLocale(locale)) return *language;
  return EnumLanguages::English;
}

void SystemLanguage::Awake() {
  if (!saveLoadManager) return;
  // The save loader sets aside a file that does not load, so a file still there is the record in use.
  std::error_code ec;
  // An error from the check also returns, so a save that could not be looked up is not
  // overwritten.
  if (std::filesystem::exists(SerializationManager::SavePath(saveLoadManager->SaveFileName()), ec) || ec) return;
  SaveData& record = SaveData::current();
  record.language = static_cast<int32_t>(ChooseLanguage(SystemLocale::Preferred()));
  chose = true;
  saveLoadManager->SaveGame();
}

}  // namespace tt::game
