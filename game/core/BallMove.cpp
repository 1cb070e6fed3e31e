#include "game/core/BallMove.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/BallController.h"
#include "game/core/Conductor.h"
#include "game/core/GameStateManager.h"
#include "game/core/PositionsManager.h"

namespace tt::game {

void BallMove::Awake() { controller = GetComponent<BallController>(); }

BallController* BallMove::Controller() {
  // A restart can reach a ball whose object has not woken yet.
  if (!controller) controller = GetComponent<BallController>();
  return controller;
}

void BallMove::StartAnew() {
  const bool second = Controller()->isSecondBall;
  movingUp = !second;
  fromPosition = second ? positionsManager->topCenter : positionsManager->bottomCenter;
  preparedIndex = -1;
  toPosition = GetRandomTarget();
  transform().SetPosition(fromPosition);
  lastHit = false;
}

namespace {
constexpr EnumHitboxSide kSides[3] = {EnumHitboxSide::Left, EnumHitboxSide::Center, EnumHitboxSide::Right};
}  // namespace

EnumHitboxSide BallMove::PrepareNextTarget() {
  if (preparedIndex < 0) preparedIndex = Random::Range(0, 3);
  return kSides[preparedIndex];
}

Vector3 BallMove::GetRandomTarget() {
  const PositionsManager& p = *positionsManager;
  const Vector3 up[3] = {p.topLeft, p.topCenter, p.topRight};
  const Vector3 down[3] = {p.bottomLeft, p.bottomCenter, p.bottomRight};
  const int index = preparedIndex >= 0 ? preparedIndex : Random::Range(0, 3);
  preparedIndex = -1;
  toHitbox.hitSide = kSides[index];
  toHitbox.playerSide = movingUp ? EnumHitboxSide::Top : EnumHitboxSide::Bottom;
  return movingUp ? up[index] : down[index];
}

void BallMove::ChangeDirection() {
  // The new flight starts from the old target, wherever the ball actually was when it was returned.
  fromPosition = toPosition;
  movingUp = !movingUp;
  toPosition = GetRandomTarget();
}

void BallMove::LastHitMove() {
  ChangeDirection();
  lastHitDirection = (toPosition - fromPosition).Normalized();
  lastHit = true;
  if (!Controller()->isSecondBall) {
    gameStateManager->gameIsWon = true;
    triggerWin = true;
  }
}

void BallMove::ChangeWindDirection() {
  const PositionsManager& p = *positionsManager;
  const Vector3 from = fromPosition;
  const Vector3 present = transform().position();
  Vector3 target;
  if (toHitbox.hitSide == EnumHitboxSide::Left) {
    target = p.bottomRight;
    toHitbox.hitSide = EnumHitboxSide::Right;
  } else if (toHitbox.hitSide == EnumHitboxSide::Right) {
    target = p.bottomLeft;
    toHitbox.hitSide = EnumHitboxSide::Left;
  } else if (Random::Range(0, 2) == 0) {
    target = p.bottomLeft;
    toHitbox.hitSide = EnumHitboxSide::Left;
  } else {
    target = p.bottomRight;
    toHitbox.hitSide = EnumHitboxSide::Right;
  }
  toHitbox.playerSide = EnumHitboxSide::Bottom;
  toPosition = target;
  // A line through the ball's present place, as long as the whole flight: at the unchanged progress the
  // ball stands where it is now and still lands on the beat.
  const Vector3 towardsBall = (present - target).Normalized();
  fromPosition =
      target + towardsBall * (Vector3::Distance(from, present) + Vector3::Distance(present, target));
}

bool BallMove::BallIsReadyToChangeDirectionOnWind() const {
  return transform().position().y <= positionsManager->windChangeDirectonPosition.y && !movingUp;
}

float BallMove::JudgedHeight() const {
  const float y = transform().position().y;
  if (!conductor) return y;
  const float lead = conductor->visualOffset - conductor->audioOffset;
  if (lead == 0.0f || lastHit || conductor->Crotchet() <= 0.0f) return y;
  return y + (toPosition.y - fromPosition.y) / conductor->Crotchet() * lead;
}

bool BallMove::IsBelow(float _y) const {
  // Just returned, the ball still stands where the return met it until the late pass moves it on.
  if (movingUp) return false;
  const float drawn = transform().position().y;
  return drawn < _y && JudgedHeight() < _y;
}

bool BallMove::BallIsInPhysicalHitbox() const {
  const float y = JudgedHeight();
  return y > positionsManager->hitAreaBottom.y && y < positionsManager->hitAreaTop.y;
}

void BallMove::LateUpdate() {
  if (Controller()->isAlive && !gameStateManager->gameIsPaused && !gameStateManager->countingDown) {
    if (lastHit)
      FlyOut();
    else
      Fly();
  }
  CheckWin();
}

void BallMove::Fly() {
  const float p =
      Controller()->isSecondBall ? conductor->GetPercentOfPathSecond() : conductor->GetPercentOfPath();
  if (p >= 0.0f) {
    // Not clamped: a ball nobody returns flies on past its target at the same speed.
    transform().SetPosition(fromPosition + (toPosition - fromPosition) * p);
    return;
  }
  // Returned early, before the beat its new flight starts on: move on in the new direction at the
  // flight's speed until the clock catches up.
  const Vector3 direction = (toPosition - fromPosition).Normalized();
  const float length = Vector3::Distance(fromPosition, toPosition);
  const float speed = length / (60.0f / conductor->Bpm());
  transform().SetPosition(transform().position() + direction * (speed * Time::deltaTime));
}

void BallMove::FlyOut() {
  const Vector3 position = transform().position();
  if (position.y < positionsManager->winPosition.y)
    transform().SetPosition(position + lastHitDirection * (20.0f * Time::deltaTime));
}

void BallMove::CheckWin() {
  // Also while paused: the fly-out may reach the row in a frame the player pauses.
  if (transform().position().y >= positionsManager->topCenter.y && triggerWin) {
    OnWin.Raise();
    triggerWin = false;
  }
}

}  // namespace tt::game
