#include "game/settings/InputSettingsManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "game/core/Conductor.h"
#include "game/persistence/ExtraSettings.h"
#include "game/persistence/WriteFailures.h"

namespace tt::game {

InputSettingsManager::~InputSettingsManager() {
  // The next scene reads the file again; until then nothing is bound to this one's choices.
  KeyBindings::Active() = KeyBindings::Defaults();
  KeyBindings::keysTaken = false;
}

void InputSettingsManager::Awake() {
  values_ = overrideValues ? *overrideValues : InputSettings::Load();
  Apply();
}

void InputSettingsManager::Apply() {
  KeyBindings::Active() = values_.keys;
  if (conductor) {
    conductor->audioOffset = static_cast<float>(values_.audioOffsetMs) / 1000.0f;
    conductor->visualOffset = static_cast<float>(values_.visualOffsetMs) / 1000.0f;
  }
}

void InputSettingsManager::Store() {
  Apply();
  try {
    if (!overrideValues) values_.Save();
  } catch (const std::exception& e) {
    // The values stay in force for this launch; the player is told, the game goes on.
    WriteFailures::Report("the settings file " + ExtraSettings::FilePath(), e);
  }
  OnChanged.Raise();
}

void InputSettingsManager::SetAudioOffsetMs(int _ms) {
  const int ms = InputSettings::ClampOffset(_ms);
  if (ms == values_.audioOffsetMs) return;
  values_.audioOffsetMs = ms;
  Store();
}

void InputSettingsManager::SetVisualOffsetMs(int _ms) {
  const int ms = InputSettings::ClampOffset(_ms);
  if (ms == values_.visualOffsetMs) return;
  values_.visualOffsetMs = ms;
  Store();
}

void InputSettingsManager::SetBindings(const KeyBindings& _keys) {
  if (_keys == values_.keys) return;
  values_.keys = _keys;
  Store();
}

}  // namespace tt::game
