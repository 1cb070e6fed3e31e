#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/DeviceOrientation.h"

namespace tt::game {

// Tells the game when the device is turned between portrait and landscape: on a phone the way it
// is held, on the desktop the window's shape. Flat and upside-down readings are passed over.
class ScreenOrientation : public Component {
 public:
  static inline Event<> OnScreenRotation;

  DeviceOrientation CurrentOrientation() const { return currentOrientation; }

  void Awake() override { currentOrientation = DeviceOrientationInfo::Current(); }
  void Update() override;

 private:
  DeviceOrientation currentOrientation = DeviceOrientation::Unknown;
};

}  // namespace tt::game
