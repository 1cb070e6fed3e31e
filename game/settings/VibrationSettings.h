#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class Slider;
class Toggle;
}  // namespace tt::ui

namespace tt::game {

class SaveLoadManager;

// The player's vibration switch (the phone) and strength 0..1 (the console), read at every hit.
class VibrationSettings : public Component {
 public:
  float vibration = 0.5f;
  bool vibrationOn = true;
  ui::Slider* slider = nullptr;
  ui::Toggle* toggle = nullptr;
  SaveLoadManager* saveLoadManager = nullptr;

  void SliderVibrationChange(float _value) { vibration = _value; }
  void ToggleVibration(bool _toVibrate) { vibrationOn = _toVibrate; }

  void Start() override { LoadVibration(); }

 private:
  void LoadVibration();
  void SaveVibration() {}
};

}  // namespace tt::game
