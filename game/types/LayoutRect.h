#pragma once
#include "engine/core/Math.h"

namespace tt::game {

// A user-interface element's own layout rectangle: x and y of its lower-left corner measured from the
// element's pivot, in layout units. Contains takes the lower edges in and leaves the upper ones out.
struct LayoutRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  bool Contains(Vector2 _point) const {
    return _point.x >= x && _point.x < x + width && _point.y >= y && _point.y < y + height;
  }
};

}  // namespace tt::game
