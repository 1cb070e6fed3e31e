#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {

// Orthographic camera: the view is centred on the object's position and `orthographicSize` is half
// the view's height in world units; the width follows the screen's aspect ratio.
class Camera : public Component {
 public:
  float orthographicSize = 5.0f;
  Color backgroundColor{0.1f, 0.1f, 0.12f, 1.0f};

  static Camera* main();  // the first enabled camera of the loaded scenes
  void OnEnable() override;
  void OnDisable() override;

  Vector2 WorldToScreenPoint(Vector3 world) const;  // pixels, bottom-left origin
  Vector3 ScreenToWorldPoint(Vector2 screen) const;
};

}  // namespace tt
