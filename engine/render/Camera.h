#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {

// Orthographic camera: the view is centred on the object's position and `orthographicSize` is half
// the view's height in world units; the width follows the screen's aspect ratio, so the whole
// window is filled (no letterbox). The object's rotation and scale do not affect the view.
class Camera : public Component {
 public:
  ~Camera() override;

  float orthographicSize = 5.0f;
  Color backgroundColor{0.1f, 0.1f, 0.12f, 1.0f};

  static Camera* main();  // the first enabled camera of the loaded scenes
  void OnEnable() override;
  void OnDisable() override;

  // Pixels, bottom-left origin, for the current Screen size.
  Vector2 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector2 screen) const;  // z is 0, the playfield's plane
  // The same for a view of any size (off-screen targets).
  Vector2 WorldToScreenPoint(Vector3 world, Vector2 viewSize) const;
  Vector3 ScreenToWorldPoint(Vector2 screen, Vector2 viewSize) const;
  // Screen pixels per world unit for a view of the given height.
  float PixelsPerUnit(float viewHeight) const;
};

}  // namespace tt
