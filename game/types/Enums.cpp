/*
 * Turns six of the game's enumerations into fixed English words. Each overload hands its own table
 * to Pick, which does the lookup and the range check. The tables are indexed by the enumerators'
 * numbers, so their order must follow Enums.h.
 */
#include "game/types/Enums.h"

#include <cstddef>

namespace tt::game {
namespace {
// N is deduced from the table, so a number cast from outside the enumeration gives "?" instead of
// a read past the array: of the four grades, 3 gives "RetryHit" while 4 and -1 give "?".
template <std::size_t N>
const char* Pick(const char* const (&names)[N], int32_t v) {
  return (v >= 0 && static_cast<std::size_t>(v) < N) ? names[v] : "?";
}
}  // namespace

const char* ToString(EnumGameModes v) {
  static const char* const n[] = {"Normal", "Double", "Wind", "Dark", "Hidden", "Split"};
  return Pick(n, static_cast<int32_t>(v));
}
const char* ToString(EnumGameState v) {
  static const char* const n[] = {"FreePlay", "StoryMode", "Tutorial"};
  return Pick(n, static_cast<int32_t>(v));
}
const char* ToString(EnumHitGrade v) {
  static const char* const n[] = {"Perfect", "Great", "Good", "RetryHit"};
  return Pick(n, static_cast<int32_t>(v));
}
const char* ToString(EnumHitboxSide v) {
  static const char* const n[] = {"Bottom", "Top", "Left", "Center", "Right"};
  return Pick(n, static_cast<int32_t>(v));
}
const char* ToString(EnumLanguages v) {
  static const char* const n[] = {"English", "Russian",   "German",    "Turkish",  "Spanish",
                                  "French",  "Polish",    "Portuguese", "Norwegian", "Czech",
                                  "Chinese", "ChineseTr", "Japanese",  "Korean"};
  return Pick(n, static_cast<int32_t>(v));
}
const char* ToString(EnumLevels v) {
  static const char* const n[] = {"Stadium", "Yard", "Gym", "Playground", "Factory", "Beach", "Attic"};
  return Pick(n, static_cast<int32_t>(v));
}

}  // namespace tt::game
