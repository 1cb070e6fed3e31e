#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class RenderBackend;
}

namespace tt::ui {

class Canvas;
class RectTransform;

// Where a canvas is being drawn: its target, and the way from canvas space (y up) to the target's
// pixels (y down).
struct DrawContext {
  RenderBackend* target = nullptr;
  float targetHeight = 0.0f;
  Vector2 ToPixels(Vector3 canvasPoint) const { return {canvasPoint.x, targetHeight - canvasPoint.y}; }
};

// Something a canvas draws over the rectangle of its object. Graphics draw in hierarchy order
// (parents under children, earlier siblings under later ones); the top-most raycast target under a
// pointer receives the pointer's events.
class Graphic : public Component {
 public:
  ~Graphic() override;
  Color color = Color::white();
  bool raycastTarget = true;

  // A multiplier a selectable applies for its state (pressed, disabled...), kept apart from the colour
  // so that code setting the colour and the state tint never overwrite each other.
  Color stateTint{1, 1, 1, 1};
  Color drawColor() const {
    return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a};
  }

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  virtual void Draw(const DrawContext& context) = 0;
  // True when the screen point lies on this graphic (its rectangle, by default).
  virtual bool Raycast(Vector2 screenPoint) const;
};

}  // namespace tt::ui
