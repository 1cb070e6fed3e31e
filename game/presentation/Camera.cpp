#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/core/GameStateManager.h"
#include "game/presentation/CameraZoom.h"
#include "game/settings/CameraSettings.h"

namespace tt::game {

void CameraMovement::Start() { centerPosition = {0.0f, 0.0f, transform().position().z}; }

void CameraMovement::Update() {
  const Vector3 here = transform().position();
  Vector3 target = centerPosition;
  if (!gameStateManager->countingDown) {
    const Vector3 b = ball->transform().position();
    target = {b.x, b.y, here.z};
  }
  const float k = amplitude * std::clamp(cameraSettings->cameraMovement, 0.0f, 1.0f);
  const Vector3 wanted = centerPosition + (target - centerPosition) * k;
  transform().SetPosition(Vector3::Lerp(here, wanted, speed));
}

void CameraZoom::Start() {
  myCam = GetComponent<Camera>();
  baseOrtho = myCam->orthographicSize;
  zoomOrtho = baseOrtho - amplitude;
}

void CameraZoom::CameraZoomIn() {
  if (!myCam) return;  // before the first frame: nothing measured yet
  const float t = std::clamp(cameraSettings->cameraZoom, 0.0f, 1.0f);
  myCam->orthographicSize = baseOrtho + (zoomOrtho - baseOrtho) * t;
}

void CameraZoom::Update() {
  float& size = myCam->orthographicSize;
  size += (baseOrtho - size) * speed;
  // The return never arrives by itself; the last thousandth of the size (a pixel or two of a picture
  // the size of the view) is not seen, but every new size costs the drawing a fresh raster of the
  // pictures, so the camera comes to rest on its base size.
  if (std::fabs(baseOrtho - size) <= std::fabs(baseOrtho) * kRestFraction) size = baseOrtho;
}

}  // namespace tt::game
