#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class Slider;
}

namespace tt::game {

class SaveLoadManager;

// The player's amounts of camera motion and zoom, 0..1, read every frame by the camera.
class CameraSettings : public Component {
 public:
  float cameraMovement = 1.0f;
  float cameraZoom = 1.0f;
  ui::Slider* moveSlider = nullptr;
  ui::Slider* zoomSlider = nullptr;
  SaveLoadManager* saveLoadManager = nullptr;

  void SliderCameraMoveChange(float _value) { cameraMovement = _value; }
  void SliderCameraZoomChange(float _value) { cameraZoom = _value; }

  void Start() override { LoadCamera(); }

 private:
  void LoadCamera();
  void SaveCamera() {}
};

}  // namespace tt::game
