/*
 * Fades the girl's sprite as a ball nears her centre zone, and keeps two small objects lined up
 * with a character. GirlAlpha picks a target colour each frame and eases the sprite toward it. The
 * two followers measure their offset once in Start and reapply it in Update, so the starting
 * placement decides the spacing.
 */
#include "game/presentation/GirlAlpha.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/BallMove.h"
#include "game/core/GameStateManager.h"
#include "game/input/HitInput.h"
#include "game/core/PositionsManager.h"
#include "game/persistence/SaveData.h"

namespace tt::game {

void GirlAlpha::Start() {
  sprite = GetComponent<SpriteRenderer>();
  // Red, green and blue come from the sprite as it stands at start; the two targets differ in
  // opacity alone.
  fullAlpha = sprite->color;
  fullAlpha.a = 1.0f;
  semiAlpha = fullAlpha;
  semiAlpha.a = 0.3f;
  showGirl = SaveData::current().ShowGirl();
}

bool GirlAlpha::BallCloseInCentre(const GameObject* _ball, const BallMove* _move) const {
  if (!_ball || !_move) return false;
  return _move->toHitbox.playerSide == EnumHitboxSide::Bottom && _move->toHitbox.hitSide == EnumHitboxSide::Center &&
         _ball->transform().position().y <= positionsManager->alphaGirlPosition.y;
}

void GirlAlpha::Update() {
  if (!showGirl) {
    // Hiding skips the easing, and the test avoids rewriting a colour already at zero.
    if (sprite->color.a != 0.0f) {
      Color hidden = sprite->color;
      hidden.a = 0.0f;
      sprite->color = hidden;
    }
    return;
  }
  Color target = fullAlpha;
  if (!gameStateManager->countingDown &&
      (BallCloseInCentre(ball, ballMove) || BallCloseInCentre(ballSecond, ballMoveSecond)))
    target = semiAlpha;
  // Covers a fifth of the remaining gap per frame: from 1 toward 0.3, opacity goes 0.86, then
  // 0.748.
  sprite->color = Color::Lerp(sprite->color, target, 0.2f);
}

void CantHitFollowGirl::Start() {
  const Vector3 own = transform().position();
  const Vector3 her = girl->transform().position();
  delta = {own.x - her.x, own.y - her.y, 0.0f};
  baseScaleX = transform().localScale.x;
}

void CantHitFollowGirl::Update() {
  const float max = hitInput->TimerMax();
  // A lock-out of zero length gives an empty bar instead of a division by zero; 0.1 left of 0.4
  // gives a quarter width.
  const float left = max > 0.0f ? std::clamp(hitInput->Timer() / max, 0.0f, 1.0f) : 0.0f;
  transform().localScale.x = baseScaleX * left;
  transform().SetPosition(girl->transform().position() + delta);
}

void CountDownFollowBoy::Start() { deltaX = transform().position().x - boy->transform().position().x; }

void CountDownFollowBoy::Update() {
  const float wanted = boy->transform().position().x + deltaX;
  Vector3 p = transform().position();
  if (p.x != wanted) {
    p.x = wanted;
    transform().SetPosition(p);
  }
}

}  // namespace tt::game
