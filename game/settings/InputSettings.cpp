/*
 * Reads and writes the latency offsets and key bindings as members of a shared JSON settings file.
 * Loading goes from a size-limited read to Parse, which checks the values and fills its output
 * only when all of them pass; a file that fails is renamed and defaults are returned. Saving reads
 * the file again and merges its own members into what is there, so members owned by other code
 * survive. PutValues does the writing for both Save and ToJson, which keeps the two in one format.
 */
#include "game/settings/InputSettings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/input/KeyNames.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/ExtraSettings.h"
#include "game/persistence/SerializationManager.h"

namespace tt::game {

namespace {
constexpr const char* kAudioKey = "audioOffsetMs";
constexpr const char* kVisualKey = "visualOffsetMs";
constexpr const char* kKeysKey = "keys";
constexpr std::uintmax_t kMaxBytes = 1 << 16;

// A missing member counts as success and leaves `out` at its default. A float is accepted when it
// has no fraction: 12.0 gives 12, while 12.5 is refused.
bool ReadOffset(const nlohmann::json& j, const char* name, int& out, std::string* problem) {
  auto it = j.find(name);
  if (it == j.end()) return true;
  const bool whole = it->is_number_integer() || (it->is_number_float() && std::nearbyint(it->get<double>()) == it->get<double>());
  // A value that is not a number reads as 0 here, which is in range; `whole` is what rejects it.
  const double v = it->is_number() ? it->get<double>() : 0.0;
  // The range is checked on the double, before the cast, so a huge number never reaches the
  // conversion to int.
  if (!whole || v < InputSettings::kMinOffsetMs || v > InputSettings::kMaxOffsetMs) {
    *problem = std::string("\"") + name + "\" must be a whole number of milliseconds from -250 to 250";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

// The size is checked before reading, so a file over 65536 bytes is refused without being loaded
// into memory.
bool ReadFile(const std::string& path, std::string& bytes) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxBytes) return false;
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

void SetAside(const std::string& path, const std::string& problem) {
  const std::string aside = path + ".unreadable";
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  Log::Warning("settings file " + path + " " + problem + "; kept as " + aside + ", defaults used");
}
}  // namespace

int InputSettings::ClampOffset(int _ms) { return std::clamp(_ms, kMinOffsetMs, kMaxOffsetMs); }

bool InputSettings::Parse(const std::string& _text, InputSettings& _out, std::string* _problem) {
  std::string scratch;
  std::string* problem = _problem ? _problem : &scratch;
  // With exceptions turned off, malformed text gives a discarded value. That is not an object, so
  // it fails the same test as a valid array or number.
  const nlohmann::json j = nlohmann::json::parse(_text, nullptr, false);
  if (!j.is_object()) {
    *problem = "is not a settings object";
    return false;
  }
  // Values gather in a local copy, so a failure halfway leaves `_out` as the caller had it.
  InputSettings s;
  if (!ReadOffset(j, kAudioKey, s.audioOffsetMs, problem) || !ReadOffset(j, kVisualKey, s.visualOffsetMs, problem))
    return false;
  if (auto it = j.find(kKeysKey); it != j.end()) {
    if (!it->is_object()) {
      *problem = "\"keys\" must be an object of action names and key names";
      return false;
    }
    // Each named key is bound in turn (a swap moves the default it displaces), so actions the file
    // leaves out keep defaults that never collide; two named actions on one key are an error.
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> named{};
    for (auto& [actionName, keyValue] : it->items()) {
      KeyAction action;
      // An action this build does not know (a newer one wrote it) is left in the file as it is.
      if (!KeyBindings::ActionFromId(actionName, action)) continue;
      const KeyCode key = keyValue.is_string() ? KeyFromId(keyValue.get<std::string>()) : KeyCode::None;
      // Besides refusing reserved keys, this keeps `key` below KeyCode::Count, which makes it a
      // valid index into `named`.
      if (!KeyBindings::Storable(key)) {
        *problem = "\"keys\": \"" + actionName + "\" names no key that can be bound";
        return false;
      }
      if (named[static_cast<std::size_t>(key)]) {
        *problem = std::string("\"keys\": two actions on the key \"") + KeyId(key) + "\"";
        return false;
      }
      named[static_cast<std::size_t>(key)] = true;
      // With hitLeft on the up arrow, hitCenter, which had that key by default, receives the left
      // arrow. An action named earlier is not displaced by this swap, because a second request for
      // its key was already refused above.
      s.keys.BindStored(action, key);
    }
  }
  _out = s;
  return true;
}

InputSettings InputSettings::Load() {
  const std::string path = ExtraSettings::FilePath();
  std::error_code ec;
  // Having no file is normal, so defaults are returned without a warning or a rename.
  if (!std::filesystem::exists(path, ec)) return {};
  std::string bytes, problem;
  InputSettings s;
  if (!ReadFile(path, bytes))
    problem = "is too large or unreadable";
  else if (Parse(bytes, s, &problem))
    return s;
  SetAside(path, problem);
  return {};
}

namespace {
// Works on the object it is given and touches only its own members. Inside "keys" it overwrites
// the known actions one by one, so an unknown action's entry stays.
void PutValues(const InputSettings& s, nlohmann::json& j) {
  j[kAudioKey] = s.audioOffsetMs;
  j[kVisualKey] = s.visualOffsetMs;
  nlohmann::json& keyObject = j[kKeysKey];
  // A new member starts as null, and an old one may have another type; both become an object
  // before names are added.
  if (!keyObject.is_object()) keyObject = nlohmann::json::object();
  for (std::size_t i = 0; i < kKeyActionCount; ++i) {
    const auto action = static_cast<KeyAction>(i);
    keyObject[KeyBindings::ActionId(action)] = KeyId(s.keys.KeyFor(action));
  }
}
}  // namespace

std::string InputSettings::ToJson() const {
  nlohmann::json j = nlohmann::json::object();
  PutValues(*this, j);
  return j.dump();
}

void InputSettings::Save() const {
  const std::string path = ExtraSettings::FilePath();
  nlohmann::json j = nlohmann::json::object();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::string bytes;
    // Stays null when the read fails, so an unreadable file is set aside below just like one that
    // does not parse.
    nlohmann::json old;
    if (ReadFile(path, bytes)) old = nlohmann::json::parse(bytes, nullptr, false);
    if (old.is_object())
      j = std::move(old);
    else
      SetAside(path, "does not read as settings");
  }
  PutValues(*this, j);
  // The folder must exist before the write. This overload throws on failure, which leaves Save as
  // the exception its caller catches.
  std::filesystem::create_directories(SerializationManager::SaveFolder());
  const std::string text = j.dump(2) + "\n";
  WriteFileAtomically(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace tt::game
