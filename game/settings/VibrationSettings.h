#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// The player's vibration switch and strength (0..1), read at every hit. Until the settings screen
// exists nothing changes them, so the designer values hold.
class VibrationSettings : public Component {
 public:
  float vibration = 0.5f;
  bool vibrationOn = true;

  void SliderVibrationChange(float _value) { vibration = _value; }
  void ToggleVibration(bool _toVibrate) { vibrationOn = _toVibrate; }
};

}  // namespace tt::game
