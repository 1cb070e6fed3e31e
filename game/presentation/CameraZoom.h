#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class Camera;
class GameObject;
}  // namespace tt

namespace tt::game {

class CameraSettings;
class GameStateManager;

// Lets the playfield camera drift a little after the ball, back to its rest place during the
// countdown, as far as the player's camera-motion setting allows.
class CameraMovement : public Component {
 public:
  float amplitude = 0.2f;  // 0..1: how far towards the ball
  float speed = 0.05f;     // 0..0.3: per-frame smoothing
  CameraSettings* cameraSettings = nullptr;
  GameObject* ball = nullptr;
  GameStateManager* gameStateManager = nullptr;
  Vector3 centerPosition;

  void Start() override;
  void Update() override;
};

// Punches the camera in on a hit and lets it ease back, as far as the player's zoom setting allows.
class CameraZoom : public Component {
 public:
  float amplitude = 0.3f;  // 0..0.5: world units off the view's half height
  float speed = 0.1f;      // 0..0.5: per-frame return
  static constexpr float kRestFraction = 0.001f;  // of baseOrtho: closer than this is at rest
  float baseOrtho = 0.0f;
  float zoomOrtho = 0.0f;
  Camera* myCam = nullptr;
  CameraSettings* cameraSettings = nullptr;

  void CameraZoomIn();

  void Start() override;
  void Update() override;
};

}  // namespace tt::game
