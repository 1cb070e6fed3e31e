/*
 * Plays one slide and fade per MoveTo call, with alpha driving both, and returns the arrow to its
 * resting place the frame after it ends.
 */
#include "game/modes/WindArrow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace tt::game {

void WindArrow::Awake() { sprite = GetComponent<SpriteRenderer>(); }

void WindArrow::Start() {
  if (!sprite) sprite = GetComponent<SpriteRenderer>();
  initialPos = transform().position();
}

void WindArrow::MoveTo(float _dir) {
  toMove = true;
  direction = _dir;
  alpha = 1.0f;
  transform().localScale.x = -direction;
  toPos = {distance * direction, initialPos.y, initialPos.z};
}

void WindArrow::Update() {
  if (!toMove) {
    // The colour stays as the last gust left it: transparent.
    alpha = 0.0f;
    transform().SetPosition(initialPos);
    return;
  }
  alpha -= fadeSpeed * Time::deltaTime;
  if (sprite) sprite->color.a = std::max(alpha, 0.0f);
  const Vector3 present = transform().position();
  // The share is taken of the distance still left: at alpha 0.7 the arrow covers 30 percent of it,
  // and at 0 it lands on toPos.
  transform().SetPosition(Vector3::Lerp(present, toPos, std::clamp(1.0f - alpha, 0.0f, 1.0f)));
  if (alpha <= 0.0f) toMove = false;
}

}  // namespace tt::game
