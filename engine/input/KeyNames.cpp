/*
 * Maps each KeyCode to its stored id and its on-screen label through one constant table. KeyId and
 * KeyLabel index the table by the key's numeric value, so the rows must follow the enum exactly,
 * which two compile-time checks enforce. KeyFromId goes the other way and searches the ids from
 * the top.
 */
#include "engine/input/KeyNames.h"

#include <array>
#include <cstddef>

namespace tt {
namespace {

struct Names {
  KeyCode key;
  // Must stay unique and unchanged: KeyFromId takes the first match, and a file holding a renamed
  // id would read back as KeyCode::None.
  const char* id;
  // Not used for any lookup here, so it can be reworded without touching stored names.
  const char* label;
};

// A new key needs its row at the same position as its enumerator. KeyCode::None must stay first,
// because Of falls back to row 0.
constexpr Names kNames[] = {
    {KeyCode::None, "none", ""},
    {KeyCode::LeftArrow, "left", "←"},
    {KeyCode::RightArrow, "right", "→"},
    {KeyCode::UpArrow, "up", "↑"},
    {KeyCode::DownArrow, "down", "↓"},
    {KeyCode::Escape, "escape", "Esc"},
    {KeyCode::Return, "return", "Enter"},
    {KeyCode::Space, "space", "Space"},
    {KeyCode::R, "r", "R"},
    {KeyCode::C, "c", "C"},
    {KeyCode::Z, "z", "Z"},
    {KeyCode::F11, "f11", "F11"},
    {KeyCode::F3, "f3", "F3"},
    {KeyCode::A, "a", "A"},
    {KeyCode::B, "b", "B"},
    {KeyCode::D, "d", "D"},
    {KeyCode::E, "e", "E"},
    {KeyCode::F, "f", "F"},
    {KeyCode::G, "g", "G"},
    {KeyCode::H, "h", "H"},
    {KeyCode::I, "i", "I"},
    {KeyCode::J, "j", "J"},
    {KeyCode::K, "k", "K"},
    {KeyCode::L, "l", "L"},
    {KeyCode::M, "m", "M"},
    {KeyCode::N, "n", "N"},
    {KeyCode::O, "o", "O"},
    {KeyCode::P, "p", "P"},
    {KeyCode::Q, "q", "Q"},
    {KeyCode::S, "s", "S"},
    {KeyCode::T, "t", "T"},
    {KeyCode::U, "u", "U"},
    {KeyCode::V, "v", "V"},
    {KeyCode::W, "w", "W"},
    {KeyCode::X, "x", "X"},
    {KeyCode::Y, "y", "Y"},
    {KeyCode::Digit0, "0", "0"},
    {KeyCode::Digit1, "1", "1"},
    {KeyCode::Digit2, "2", "2"},
    {KeyCode::Digit3, "3", "3"},
    {KeyCode::Digit4, "4", "4"},
    {KeyCode::Digit5, "5", "5"},
    {KeyCode::Digit6, "6", "6"},
    {KeyCode::Digit7, "7", "7"},
    {KeyCode::Digit8, "8", "8"},
    {KeyCode::Digit9, "9", "9"},
    {KeyCode::Keypad0, "keypad-0", "Num 0"},
    {KeyCode::Keypad1, "keypad-1", "Num 1"},
    {KeyCode::Keypad2, "keypad-2", "Num 2"},
    {KeyCode::Keypad3, "keypad-3", "Num 3"},
    {KeyCode::Keypad4, "keypad-4", "Num 4"},
    {KeyCode::Keypad5, "keypad-5", "Num 5"},
    {KeyCode::Keypad6, "keypad-6", "Num 6"},
    {KeyCode::Keypad7, "keypad-7", "Num 7"},
    {KeyCode::Keypad8, "keypad-8", "Num 8"},
    {KeyCode::Keypad9, "keypad-9", "Num 9"},
    {KeyCode::KeypadPlus, "keypad-plus", "Num +"},
    {KeyCode::KeypadMinus, "keypad-minus", "Num -"},
    {KeyCode::KeypadMultiply, "keypad-multiply", "Num *"},
    {KeyCode::KeypadDivide, "keypad-divide", "Num /"},
    {KeyCode::KeypadPeriod, "keypad-period", "Num ."},
    {KeyCode::Tab, "tab", "Tab"},
    {KeyCode::Backspace, "backspace", "Backspace"},
    {KeyCode::LeftShift, "left-shift", "L Shift"},
    {KeyCode::RightShift, "right-shift", "R Shift"},
    {KeyCode::LeftControl, "left-control", "L Ctrl"},
    {KeyCode::RightControl, "right-control", "R Ctrl"},
    {KeyCode::LeftAlt, "left-alt", "L Alt"},
    {KeyCode::RightAlt, "right-alt", "R Alt"},
    {KeyCode::Comma, "comma", ","},
    {KeyCode::Period, "period", "."},
    {KeyCode::Slash, "slash", "/"},
    {KeyCode::Semicolon, "semicolon", ";"},
    {KeyCode::Quote, "quote", "'"},
    {KeyCode::Minus, "minus", "-"},
    {KeyCode::Equals, "equals", "="},
    {KeyCode::LeftBracket, "left-bracket", "["},
    {KeyCode::RightBracket, "right-bracket", "]"},
    {KeyCode::Backslash, "backslash", "\\"},
    {KeyCode::BackQuote, "backquote", "`"},
    {KeyCode::Insert, "insert", "Ins"},
    {KeyCode::Delete, "delete", "Del"},
    {KeyCode::Home, "home", "Home"},
    {KeyCode::End, "end", "End"},
    {KeyCode::PageUp, "page-up", "PgUp"},
    {KeyCode::PageDown, "page-down", "PgDn"},
    {KeyCode::F1, "f1", "F1"},
    {KeyCode::F2, "f2", "F2"},
    {KeyCode::F4, "f4", "F4"},
    {KeyCode::F5, "f5", "F5"},
    {KeyCode::F6, "f6", "F6"},
    {KeyCode::F7, "f7", "F7"},
    {KeyCode::F8, "f8", "F8"},
    {KeyCode::F9, "f9", "F9"},
    {KeyCode::F10, "f10", "F10"},
    {KeyCode::F12, "f12", "F12"},
};
// Catches a key added to the enum without a row, or a row without a key.
static_assert(std::size(kNames) == static_cast<std::size_t>(KeyCode::Count));

// Compares each row's key with its position, which the size check cannot do: with the F11 and F3
// rows swapped the count still fits, but row 11 would hold F3, whose value is 12.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    if (static_cast<std::size_t>(kNames[i].key) != i) return false;
  return true;
}
static_assert(InOrder(), "the table is indexed by KeyCode");

// Values past the table, such as KeyCode::Count, get the None row, so KeyId returns "none" and
// KeyLabel an empty text instead of reading out of bounds.
const Names& Of(KeyCode key) {
  const auto i = static_cast<std::size_t>(key);
  return i < std::size(kNames) ? kNames[i] : kNames[0];
}

}  // namespace

const char* KeyId(KeyCode key) { return Of(key).id; }
const char* KeyLabel(KeyCode key) { return Of(key).label; }

// Matches exactly, case included: "a" finds KeyCode::A but "A" finds nothing. Both "none" and an
// unknown id give KeyCode::None, so the result alone cannot tell them apart.
KeyCode KeyFromId(std::string_view id) {
  for (const Names& n : kNames)
    if (id == n.id) return n.key;
  return KeyCode::None;
}

}  // namespace tt
