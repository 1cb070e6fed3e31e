/*
 * Keeps three player settings in a JSON file shared with other writers. Load checks each known
 * member by itself and stores the remaining ones as text in others_. Save reads the file again
 * under its lock, overlays the three known members and replaces the file, so members written by
 * others in the meantime survive.
 */
#include "game/persistence/ExtraSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/SerializationManager.h"

namespace tt::game {

namespace {
constexpr const char* kColorFilterKey = "colorFilter";
constexpr const char* kFontKey = "font";
constexpr const char* kHitErrorBarKey = "hitErrorBar";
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
  return "off";
}

// On an unknown name `_out` is left untouched, which is how Load keeps the default for a bad
// value.
bool ExtraSettings::Parse(const std::string& _name, ColorVision& _out) {
  if (_name == "off") _out = ColorVision::Normal;
  else if (_name == "protan") _out = ColorVision::Protan;
  else if (_name == "deutan") _out = ColorVision::Deutan;
  else return false;
  return true;
}

// Every font but Dyslexic is written as "pixel", so the result is a name ParseFont accepts.
const char* ExtraSettings::FontName(EnumFonts _font) { return _font == EnumFonts::Dyslexic ? "dyslexic" : "pixel"; }

bool ExtraSettings::ParseFont(const std::string& _name, EnumFonts& _out) {
  if (_name == "pixel") _out = EnumFonts::Pixel;
  else if (_name == "dyslexic") _out = EnumFonts::Dyslexic;
  else return false;
  return true;
}

nlohmann::json ExtraSettings::ReadFileObject() {
  const std::string path = FilePath();
  JsonFileRead read = ReadBoundedJsonFile(path, {kMaxBytes, kMaxDepth});
  if (read.status == JsonFileStatus::NoFile) return nlohmann::json::object();
  if (read.status == JsonFileStatus::Value && read.value.is_object()) return std::move(read.value);
  // Valid JSON of another kind, such as an array, gets its own wording; otherwise the reader's
  // problem text is used.
  const std::string problem = read.status == JsonFileStatus::Value ? "is not a settings object" : "is " + read.problem;
  const std::string aside = SetAsideNumbered(path);
  if (aside.empty())
    Log::Warning("settings file " + path + " " + problem + " and cannot be moved aside (" + std::strerror(errno) +
                 "); defaults used");
  else
    Log::Warning("settings file " + path + " " + problem + "; kept as " + aside + ", defaults used");
  return nlohmann::json::object();
}

void ExtraSettings::WarnMember(const std::string& _problem) {
  Log::Warning("settings file " + FilePath() + ": " + _problem + "; its default used, the rest kept");
}

ExtraSettings ExtraSettings::Load() {
  ExtraSettings settings;
  nlohmann::json j = ReadFileObject();
  // An absent member keeps its default silently; only one that is present and bad warns. The
  // is_string test must come first, as get<std::string> throws on any other type.
  if (auto it = j.find(kColorFilterKey);
      it != j.end() && !(it->is_string() && Parse(it->get<std::string>(), settings.colorFilter)))
    WarnMember(std::string("\"") + kColorFilterKey + "\" must be \"off\", \"protan\" or \"deutan\"");
  if (auto it = j.find(kFontKey); it != j.end() && !(it->is_string() && ParseFont(it->get<std::string>(), settings.font)))
    WarnMember(std::string("\"") + kFontKey + "\" must be \"pixel\" or \"dyslexic\"");
  if (auto it = j.find(kHitErrorBarKey); it != j.end()) {
    if (it->is_boolean())
      settings.hitErrorBar = it->get<bool>();
    else
      WarnMember(std::string("\"") + kHitErrorBarKey + "\" must be true or false");
  }
  // With the known members removed, others_ holds just the ones this class does not interpret.
  j.erase(kColorFilterKey);
  j.erase(kFontKey);
  j.erase(kHitErrorBarKey);
  settings.others_ = j.dump();
  return settings;
}

void ExtraSettings::Save() const {
  std::filesystem::create_directories(SerializationManager::SaveFolder());
  // Another copy of the game, or the key settings, may have written the file since it was read.
  FileLock lock(FilePath());
  // With an error code, exists reports a failed check as false instead of throwing, and Save then
  // falls back to others_.
  std::error_code ec;
  // A file on disk takes precedence over others_, which may be out of date by now. The last
  // argument makes parse return a discarded value on bad text rather than throw, and the next
  // check turns that into an empty object.
  nlohmann::json j = std::filesystem::exists(FilePath(), ec) ? ReadFileObject()
                                                             : nlohmann::json::parse(others_, nullptr, false);
  if (!j.is_object()) j = nlohmann::json::object();
  j[kColorFilterKey] = Name(colorFilter);
  j[kFontKey] = FontName(font);
  j[kHitErrorBarKey] = hitErrorBar;
  const std::string text = j.dump(2) + "\n";
  WriteFileAtomically(FilePath(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace tt::game
