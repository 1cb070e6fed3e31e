#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/settings/InputSettings.h"

namespace tt::game {

class Conductor;

// Holds the latency offsets and the key bindings while the game runs: reads them from the settings
// file when the scene is made (before any reader's first frame), hands the offsets to the beat clock
// and the bindings to the key readers, and writes the file whenever one of them changes.
class InputSettingsManager : public Component {
 public:
  Conductor* conductor = nullptr;  // designer-set; null where no run is played (previews)
  Event<> OnChanged;               // after every change, for the labels that show the values

  // Set for a replay: the recording's values are used instead of the file's, and changes are not
  // written (playing a recording leaves the player's settings alone).
  static inline std::optional<InputSettings> overrideValues;

  ~InputSettingsManager() override;

  const InputSettings& Values() const { return values_; }
  void SetAudioOffsetMs(int _ms);   // clamped to -250..250
  void SetVisualOffsetMs(int _ms);  // clamped to -250..250
  void SetBindings(const KeyBindings& _keys);

  void Awake() override;

 private:
  void Apply();
  void Store();
  InputSettings values_;
};

}  // namespace tt::game
