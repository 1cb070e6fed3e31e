#include "game/settings/InputSettings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "engine/core/BoundedJson.h"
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

bool ReadOffset(const nlohmann::json& j, const char* name, int& out, std::vector<std::string>* problems) {
  auto it = j.find(name);
  if (it == j.end()) return true;
  const bool whole = it->is_number_integer() || (it->is_number_float() && std::nearbyint(it->get<double>()) == it->get<double>());
  const double v = it->is_number() ? it->get<double>() : 0.0;
  if (!whole || v < InputSettings::kMinOffsetMs || v > InputSettings::kMaxOffsetMs) {
    problems->push_back(std::string("\"") + name + "\" must be a whole number of milliseconds from -250 to 250");
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

// Every member this build knows, each on its own: a bad one is named in `problems` and keeps its
// default, the others are read all the same.
void ReadMembers(const nlohmann::json& j, InputSettings& s, std::vector<std::string>* problems) {
  ReadOffset(j, kAudioKey, s.audioOffsetMs, problems);
  ReadOffset(j, kVisualKey, s.visualOffsetMs, problems);
  auto it = j.find(kKeysKey);
  if (it == j.end()) return;
  if (!it->is_object()) {
    problems->push_back("\"keys\" must be an object of action names and key names");
    return;
  }
  // Each named key is bound in turn (a swap moves the default it displaces), so actions the file
  // leaves out keep defaults that never collide; of two actions named on one key the first keeps it.
  std::array<bool, static_cast<std::size_t>(KeyCode::Count)> named{};
  for (auto& [actionName, keyValue] : it->items()) {
    KeyAction action;
    // An action this build does not know (a newer one wrote it) is left in the file as it is.
    if (!KeyBindings::ActionFromId(actionName, action)) continue;
    const KeyCode key = keyValue.is_string() ? KeyFromId(keyValue.get<std::string>()) : KeyCode::None;
    if (!KeyBindings::Storable(key)) {
      problems->push_back("\"keys\": \"" + actionName + "\" names no key that can be bound");
      continue;
    }
    if (named[static_cast<std::size_t>(key)]) {
      problems->push_back(std::string("\"keys\": two actions on the key \"") + KeyId(key) + "\"");
      continue;
    }
    named[static_cast<std::size_t>(key)] = true;
    s.keys.BindStored(action, key);
  }
}
}  // namespace

int InputSettings::ClampOffset(int _ms) { return std::clamp(_ms, kMinOffsetMs, kMaxOffsetMs); }

bool InputSettings::Parse(const std::string& _text, InputSettings& _out, std::string* _problem) {
  std::string scratch;
  std::string* problem = _problem ? _problem : &scratch;
  const auto j = ParseBoundedJson(_text, {ExtraSettings::kMaxBytes, ExtraSettings::kMaxDepth}, problem);
  if (!j || !j->is_object()) {
    *problem = "is not a settings object";
    return false;
  }
  InputSettings s;
  std::vector<std::string> problems;
  ReadMembers(*j, s, &problems);
  if (!problems.empty()) {
    *problem = problems.front();
    return false;
  }
  _out = s;
  return true;
}

InputSettings InputSettings::Load() {
  InputSettings s;
  std::vector<std::string> problems;
  ReadMembers(ExtraSettings::ReadFileObject(), s, &problems);
  for (const std::string& p : problems) ExtraSettings::WarnMember(p);
  return s;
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
  std::filesystem::create_directories(SerializationManager::SaveFolder());
  // Read, merged and written under the file's lock, so a copy of the game saving beside this one
  // keeps what it wrote.
  FileLock lock(path);
  nlohmann::json j = ExtraSettings::ReadFileObject();
  PutValues(*this, j);
  const std::string text = j.dump(2) + "\n";
  WriteFileAtomically(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace tt::game
