#pragma once
#include <string>
#include <vector>

#include "engine/ui/text/TextEngine.h"

// The font chains the game draws with, as the designers list them in <assets>/content/fonts.json:
//   {"pixel": ["fonts/a.ttf", "fonts/b.otf"], "cjk": [...], "dyslexic": [...]}
// Each key names a chain, its value the font files first face first, relative to the assets folder.
// A file may instead be {"file": "fonts/a.ttf", "skip": ["U+0400-U+04FF", ...]}: the code points in
// "skip" are never taken from that face but from the next one that has them, and "face" picks a face
// of a font collection (.ttc) by its index.
// Keys starting with "_" are notes and are skipped.
namespace tt::ui {

inline constexpr const char* kFontCatalogFile = "content/fonts.json";

// The three kinds every label can be switched to; the catalogue must have each.
inline constexpr const char* kPixelChain = "pixel";
inline constexpr const char* kCjkChain = "cjk";
inline constexpr const char* kDyslexicChain = "dyslexic";
// The chains of the languages whose readers expect their own glyph forms of the shared ideographs;
// a catalogue without one leaves that language to the CJK chain.
inline constexpr const char* kJapaneseChain = "japanese";
inline constexpr const char* kKoreanChain = "korean";
inline constexpr const char* kTraditionalChineseChain = "chinese-traditional";

// Parses the catalogue into chain entries with absolute paths (in the file's order); false with
// *error naming the file and the entry at fault.
bool ParseFontCatalog(const std::string& json, const std::string& assetsDir, const std::string& shownName,
                      std::vector<FontChainFiles>* out, std::string* error);

// Reads <assetsDir>/content/fonts.json and loads every chain it lists into the engine; false with
// *error naming the catalogue's fault or the font file that is missing or unreadable.
bool LoadFontChains(TextEngine& engine, const std::string& assetsDir, std::string* error);

}  // namespace tt::ui
