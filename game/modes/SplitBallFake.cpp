/*
 * Flies a decoy along a straight line from its launch point through a zone and beyond. StartMoving
 * fixes both ends and shows the sprite, Update steps along the line while toMove is set, and
 * Vanish clears the flag and the alpha.
 */
#include "game/modes/SplitBallFake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/Conductor.h"
#include "game/core/GameStateManager.h"
#include "game/core/PositionsManager.h"

namespace tt::game {

void SplitBallFake::Awake() { sprite = GetComponent<SpriteRenderer>(); }

SpriteRenderer* SplitBallFake::Sprite() {
  // A split can reach a decoy whose object has not woken yet.
  if (!sprite) sprite = GetComponent<SpriteRenderer>();
  return sprite;
}

void SplitBallFake::Start() { Sprite()->color.a = 0.0f; }

void SplitBallFake::StartMoving(Vector3 _from, EnumHitboxSide _to) {
  fromPosition = _from;
  transform().SetPosition(_from);
  const PositionsManager& p = *positionsManager;
  toPosition = _to == EnumHitboxSide::Left ? p.bottomLeft : _to == EnumHitboxSide::Center ? p.bottomCenter : p.bottomRight;
  const Color main = ballMain->color;
  Sprite()->color = {main.r, main.g, main.b, baseAlpha};
  toMove = true;
}

void SplitBallFake::Vanish() {
  Sprite()->color.a = 0.0f;
  toMove = false;
}

void SplitBallFake::Update() {
  if (!toMove || gameStateManager->GetPauseOrCounting()) return;
  // Taken from the stored ends, not the current position, so direction and speed stay the same
  // after the target is passed.
  const Vector3 line = toPosition - fromPosition;
  const float length = line.Magnitude();
  if (length > 0.0f) {
    // The real ball's speed: the whole line in one beat, and on past its end.
    const float speed = length / (60.0f / conductor->Bpm());
    // A 6-unit line at 120 bpm takes 0.5 s, so the speed is 12 units a second.
    transform().SetPosition(transform().position() + line * (speed * Time::deltaTime / length));
  }
  // A zero-length line would never carry the decoy below the lose line, so it ends at once.
  if (length <= 0.0f || transform().position().y < positionsManager->losePosition.y) Vanish();
}

}  // namespace tt::game
