#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {

class Sprite;

// Draws a sprite at its object's transform. Lower sortingOrder draws first; ties keep creation order.
class SpriteRenderer : public Component {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  int sortingOrder = 0;
  bool flipX = false;
  // `enabled()` (from Component) switches drawing on and off.
};

}  // namespace tt
