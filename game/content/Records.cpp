#include "game/content/Records.h"

namespace tt::game {

// The strings are declared in the designers' order, which is not the order of EnumLanguages, so
// the look-up goes by name; an unknown value lands on English.
const std::string& TextSO::Slot(EnumLanguages _language) const {
  switch (_language) {
    case EnumLanguages::English:
      return english;
    case EnumLanguages::Russian:
      return russian;
    case EnumLanguages::German:
      return german;
    case EnumLanguages::Turkish:
      return turkish;
    case EnumLanguages::Spanish:
      return spanish;
    case EnumLanguages::French:
      return french;
    case EnumLanguages::Polish:
      return polish;
    case EnumLanguages::Portuguese:
      return portuguese;
    case EnumLanguages::Norwegian:
      return norwegian;
    case EnumLanguages::Czech:
      return czech;
    case EnumLanguages::Chinese:
      return chinese;
    case EnumLanguages::ChineseTr:
      return chineseTr;
    case EnumLanguages::Japanese:
      return japanese;
    case EnumLanguages::Korean:
      return korean;
  }
  return english;
}

std::string& TextSO::Slot(EnumLanguages _language) {
  return const_cast<std::string&>(static_cast<const TextSO*>(this)->Slot(_language));
}

const std::string& TextSO::GetText(EnumLanguages _language) const {
  const std::string& s = Slot(_language);
  return s.empty() ? english : s;
}

}  // namespace tt::game
