#pragma once
#include "engine/core/Component.h"

namespace tt {
class SpriteRenderer;
}

namespace tt::game {

// Keeps a ball's shadow exactly as visible as the ball: a hidden ball (not yet served, the second
// ball outside Double mode, Dark mode's fade) must not leave its shadow on the table.
// Dark mode writes the same shadow in its own step, as its ball's opacity times shadowAlpha, so the
// two never disagree within a frame; it reads shadowAlpha rather than the sprite, which a hidden
// ball may already have faded to nothing.
class ShadowFade : public Component {
 public:
  SpriteRenderer* ball = nullptr;    // the ball's sprite, designer-set
  SpriteRenderer* shadow = nullptr;  // the shadow's sprite, designer-set
  float shadowAlpha = 1.0f;          // the shadow's own opacity under a fully visible ball, designer-set

  void LateUpdate() override;
};

}  // namespace tt::game
