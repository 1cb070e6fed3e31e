#pragma once
#include <string>

#include "engine/render/ColorFilter.h"
#include "game/core/Enums.h"

namespace tt::game {

// Settings the save record does not hold, kept in their own file beside the save so the save keeps
// its format: the persistent data path + "/saves/settings.json". Members this build does not know
// are kept as they were when the file is written again.
class ExtraSettings {
 public:
  ColorVision colorFilter = ColorVision::Normal;
  // The font the player chose: `Pixel` or `Dyslexic`. The CJK font is never stored, as the
  // language picks it by itself.
  EnumFonts font = EnumFonts::Pixel;

  static std::string FilePath();

  // The file's settings; defaults when there is none. A file that does not read as settings is
  // moved aside to FilePath() + ".unreadable" (replacing an older one) with a warning, never
  // overwritten in place; the defaults are used then.
  static ExtraSettings Load();
  // Writes atomically (creating the folder); throws std::system_error when it cannot.
  void Save() const;

  static const char* Name(ColorVision _vision);               // "off", "protan", "deutan"
  static bool Parse(const std::string& _name, ColorVision& _out);
  static const char* FontName(EnumFonts _font);  // "pixel", "dyslexic"
  static bool ParseFont(const std::string& _name, EnumFonts& _out);

 private:
  std::string others_ = "{}";  // the file's members that are not ours, as JSON
};

}  // namespace tt::game
