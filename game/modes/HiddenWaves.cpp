/*
 * Places the wave on the line between its two positions and swaps its drawing on request.
 */
#include "game/modes/HiddenWaves.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace tt::game {

void HiddenWaves::Awake() { spriteRenderer = GetComponent<SpriteRenderer>(); }

SpriteRenderer* HiddenWaves::Renderer() {
  if (!spriteRenderer) spriteRenderer = GetComponent<SpriteRenderer>();
  return spriteRenderer;
}

void HiddenWaves::MoveTo(float _percent) {
  transform().SetPosition(Vector3::Lerp(downPosition, upPosition, std::clamp(_percent, 0.0f, 1.0f)));
}

void HiddenWaves::ChangeSprite() {
  SpriteRenderer* r = Renderer();
  // Whatever is shown, even no sprite, gives way to wave1, unless wave1 itself is showing; then
  // wave2 follows.
  r->sprite = r->sprite == wave1 ? wave2 : wave1;
}

}  // namespace tt::game
