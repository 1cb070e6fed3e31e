#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// The player's amounts of camera motion and zoom, 0..1, read every frame by the camera. Until the
// settings screen exists nothing changes them, so the designer values hold.
class CameraSettings : public Component {
 public:
  float cameraMovement = 1.0f;
  float cameraZoom = 1.0f;

  void SliderCameraMoveChange(float _value) { cameraMovement = _value; }
  void SliderCameraZoomChange(float _value) { cameraZoom = _value; }
};

}  // namespace tt::game
