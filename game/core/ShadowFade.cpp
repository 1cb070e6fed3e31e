/*
 * Derives the shadow's opacity afresh in each late pass, so fades never accumulate.
 */
#include "game/core/ShadowFade.h"

#include "engine/render/SpriteRenderer.h"

namespace tt::game {

void ShadowFade::LateUpdate() {
  if (ball && shadow) shadow->color.a = shadowAlpha * ball->color.a;
}

}  // namespace tt::game
