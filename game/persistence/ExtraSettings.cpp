/*
 * Loads and saves the colour filter and font as one JSON object, carrying the file's other members
 * along as text in between. Load checks the size, then the syntax, then each known key, and a
 * problem found in any of these ends in one place that renames the file and returns defaults. Save
 * starts from the carried text, sets the two known keys and hands the result to
 * WriteFileAtomically.
 */
#include "game/persistence/ExtraSettings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/SerializationManager.h"

namespace tt::game {

namespace {
constexpr const char* kColorFilterKey = "colorFilter";
constexpr const char* kFontKey = "font";
constexpr size_t kMaxBytes = 1 << 16;
}  // namespace

std::string ExtraSettings::FilePath() { return SerializationManager::SaveFolder() + "/settings.json"; }

const char* ExtraSettings::Name(ColorVision _vision) {
  switch (_vision) {
    case ColorVision::Protan:
      return "protan";
    case ColorVision::Deutan:
      return "deutan";
    case ColorVision::Normal:
      break;
  }
  // A value outside the enum ends here too, so Save still writes a name that Parse accepts.
  return "off";
}

// _out is written only on a match; a rejected name leaves the caller's value alone.
bool ExtraSettings::Parse(const std::string& _name, ColorVision& _out) {
  if (_name == "off") _out = ColorVision::Normal;
  else if (_name == "protan") _out = ColorVision::Protan;
  else if (_name == "deutan") _out = ColorVision::Deutan;
  else return false;
  return true;
}

// Fonts other than Dyslexic are written as "pixel" and so load back as Pixel.
const char* ExtraSettings::FontName(EnumFonts _font) { return _font == EnumFonts::Dyslexic ? "dyslexic" : "pixel"; }

bool ExtraSettings::ParseFont(const std::string& _name, EnumFonts& _out) {
  if (_name == "pixel") _out = EnumFonts::Pixel;
  else if (_name == "dyslexic") _out = EnumFonts::Dyslexic;
  else return false;
  return true;
}

ExtraSettings ExtraSettings::Load() {
  ExtraSettings settings;
  const std::string path = FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return settings;
  std::string problem;
  nlohmann::json j;
  // When file_size fails it returns the largest value of its type, so the first test already
  // holds. A file of exactly 65536 bytes still passes.
  if (std::filesystem::file_size(path, ec) > kMaxBytes || ec) {
    problem = "too large or unreadable";
  } else {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, bad syntax gives a discarded value, which is_object() below
    // rejects.
    j = nlohmann::json::parse(bytes, nullptr, false);
    if (!in.good() && !in.eof()) problem = "unreadable";
    else if (!j.is_object()) problem = "not a settings object";
    else if (j.contains(kColorFilterKey) &&
             !(j[kColorFilterKey].is_string() && Parse(j[kColorFilterKey].get<std::string>(), settings.colorFilter)))
      problem = std::string("\"") + kColorFilterKey + "\" must be \"off\", \"protan\" or \"deutan\"";
    else if (j.contains(kFontKey) &&
             !(j[kFontKey].is_string() && ParseFont(j[kFontKey].get<std::string>(), settings.font)))
      problem = std::string("\"") + kFontKey + "\" must be \"pixel\" or \"dyslexic\"";
  }
  if (!problem.empty()) {
    const std::string aside = path + ".unreadable";
    std::filesystem::rename(path, aside, ec);
    Log::Warning("settings file " + path + " " + problem + "; kept as " + aside + ", defaults used");
    // A fresh object, because colorFilter may already have been filled in before the font was
    // found to be wrong.
    return ExtraSettings{};
  }
  // With the two known keys gone, {"font":"pixel","x":1} leaves {"x":1} for Save to put back.
  // Erasing an absent key does nothing.
  j.erase(kColorFilterKey);
  j.erase(kFontKey);
  settings.others_ = j.dump();
  return settings;
}

void ExtraSettings::Save() const {
  nlohmann::json j = nlohmann::json::parse(others_, nullptr, false);
  if (!j.is_object()) j = nlohmann::json::object();
  j[kColorFilterKey] = Name(colorFilter);
  j[kFontKey] = FontName(font);
  std::filesystem::create_directories(SerializationManager::SaveFolder());
  const std::string text = j.dump(2) + "\n";
  WriteFileAtomically(FilePath(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace tt::game
