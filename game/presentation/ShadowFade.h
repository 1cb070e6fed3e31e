#pragma once
#include "engine/core/Component.h"

namespace tt {
class SpriteRenderer;
}

namespace tt::game {

// Keeps a ball's shadow exactly as visible as the ball: a hidden ball (not yet served, the second
// ball outside Double mode, Dark mode's fade) must not leave its shadow on the table.
class ShadowFade : public Component {
 public:
  SpriteRenderer* ball = nullptr;    // the ball's sprite, designer-set
  SpriteRenderer* shadow = nullptr;  // the shadow's sprite, designer-set
  float shadowAlpha = 1.0f;          // the shadow's own opacity under a fully visible ball

  void LateUpdate() override;
};

}  // namespace tt::game
