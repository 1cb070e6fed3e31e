#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/render/ColorFilter.h"
#include "game/types/Enums.h"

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
  // The thin bar under the zones that shows how early or late the last returns came.
  bool hitErrorBar = false;

  static std::string FilePath();

  // The settings file's limits: far above what the game writes, low enough that re-writing its
  // unknown members cannot run deep.
  static constexpr size_t kMaxBytes = 1 << 16;
  static constexpr int kMaxDepth = 16;

  // The file's settings; defaults when there is none. A member with a bad value falls back to its
  // default alone, with a warning naming it; the rest of the file stands. A file that is not a JSON
  // object at all is moved aside (see ReadFileObject) and the defaults are used.
  static ExtraSettings Load();
  // Writes these values into the file as it is on disk now, under the file's lock, atomically
  // (creating the folder); throws std::system_error when it cannot.
  void Save() const;

  // The settings file as a JSON object, read within the limits above; an empty object when there is
  // none. A file that is not a JSON object within them is moved aside to a numbered
  // FilePath() + ".unreadable" copy (earlier copies kept) with a warning naming why.
  static nlohmann::json ReadFileObject();
  // Warns about one member of the settings file that was not used.
  static void WarnMember(const std::string& _problem);

  static const char* Name(ColorVision _vision);               // "off", "protan", "deutan"
  static bool Parse(const std::string& _name, ColorVision& _out);
  static const char* FontName(EnumFonts _font);  // "pixel", "dyslexic"
  static bool ParseFont(const std::string& _name, EnumFonts& _out);

 private:
  std::string others_ = "{}";  // the file's members that are not ours, as JSON
};

}  // namespace tt::game
