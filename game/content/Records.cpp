#include "game/content/Records.h"

namespace tt::game {

const std::string& TextSO::GetText(EnumLanguages _language) const {
  const std::string* s = &english;
  switch (_language) {
    case EnumLanguages::English: s = &english; break;
    case EnumLanguages::Russian: s = &russian; break;
    case EnumLanguages::German: s = &german; break;
    case EnumLanguages::Turkish: s = &turkish; break;
    case EnumLanguages::Spanish: s = &spanish; break;
    case EnumLanguages::French: s = &french; break;
    case EnumLanguages::Polish: s = &polish; break;
    case EnumLanguages::Portuguese: s = &portuguese; break;
    case EnumLanguages::Norwegian: s = &norwegian; break;
    case EnumLanguages::Czech: s = &czech; break;
    case EnumLanguages::Chinese: s = &chinese; break;
    case EnumLanguages::ChineseTr: s = &chineseTr; break;
    case EnumLanguages::Japanese: s = &japanese; break;
    case EnumLanguages::Korean: s = &korean; break;
  }
  return s->empty() ? english : *s;
}

}  // namespace tt::game
