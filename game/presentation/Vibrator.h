#pragma once
#include "engine/core/Component.h"

namespace tt::game {

class NintendoVibration;
class VibrationSettings;

// A short rumble of the game controllers on every hit of the ball, as strong as the player's
// vibration strength asks, and none when the player has switched vibration off.
class Vibrator : public Component {
 public:
  bool vibrationOn = true;     // the haptics service's switch at start
  float intensityMax = 1.0f;   // 0..1: the heavy motor at full strength
  float sharpnessMax = 0.5f;   // 0..1: the light motor's share, which makes the tick crisp
  VibrationSettings* vibrationSettings = nullptr;
  NintendoVibration* nintendoVibration = nullptr;
  int hitMilliseconds = 60;  // a tick, not a buzz

  void HitVibration();
  void TapVibration();

  void Start() override;
};

// The console's vibration component: the haptics service rumbles its controllers by itself.
class NintendoVibration : public Component {};

}  // namespace tt::game
