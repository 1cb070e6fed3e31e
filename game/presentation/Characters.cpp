#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "game/core/GameStateManager.h"
#include "game/core/PositionsManager.h"
#include "game/presentation/BoyMove.h"
#include "game/presentation/GirlMove.h"

namespace tt::game {
namespace {

constexpr float kIdle = -10.0f;
constexpr Vector3 kMirrored{-1.0f, 1.0f, 1.0f};

// Held while the game is paused or counting down: the clip stands still and the swing timer with it.
// False when the character must do nothing more this frame.
bool RunAnimation(Animator* animator, const GameStateManager& state) {
  if (state.gameIsPaused || state.countingDown) {
    if (animator) animator->speed = 0.0f;
    return false;
  }
  if (animator && animator->speed == 0.0f) animator->speed = 1.0f;
  return true;
}

}  // namespace

// --- the boy ---

void BoyMove::Awake() { animator = GetComponent<Animator>(); }

void BoyMove::Start() { timer = kIdle; }

void BoyMove::MoveTo(EnumHitboxSide _side) {
  if (animator) animator->SetTrigger("BoyHit");
  timer = timerMax;
  // He faces the player, so a hit to the right mirrors him.
  if (_side == EnumHitboxSide::Right) {
    transform().localScale = kMirrored;
    transform().SetPosition(positionsManager->boyHitRight);
  } else if (_side == EnumHitboxSide::Left) {
    transform().SetPosition(positionsManager->boyHitLeft);
  }
}

void BoyMove::Stand() {
  transform().SetPosition(positionsManager->boyStandCenter);
  transform().localScale = Vector3::one();
  timer = kIdle;
}

void BoyMove::RestartBoy() {
  if (animator) animator->SetTrigger("BoyRestart");
  Stand();
}

void BoyMove::Update() {
  if (!RunAnimation(animator, *gameStateManager)) return;
  if (timer > 0.0f) {
    timer -= Time::deltaTime;
  } else if (timer != kIdle) {
    if (animator) animator->SetTrigger("BoyReset");
    Stand();
  }
}

// --- the girl ---

void GirlMove::Awake() { animator = GetComponent<Animator>(); }

void GirlMove::Start() {
  timer = kIdle;
  baseBallGirlDistance = positionsManager->bottomCenter - transform().position();
}

void GirlMove::MoveTo(EnumHitboxSide _side) {
  if (animator) animator->SetTrigger("GirlHit");
  timer = timerMax;
  // Seen from behind, she mirrors for a hit to the left.
  if (_side == EnumHitboxSide::Right) {
    transform().SetPosition(positionsManager->girlHitRight);
  } else if (_side == EnumHitboxSide::Left) {
    transform().localScale = kMirrored;
    transform().SetPosition(positionsManager->girlHitLeft);
  }
}

void GirlMove::MoveTo(Vector3 _position) {
  if (animator) animator->SetTrigger("GirlHit");
  timer = timerMax;
  if (_position.x < transform().position().x) transform().localScale = kMirrored;
  transform().SetPosition(_position);
}

void GirlMove::Stand() {
  transform().SetPosition(positionsManager->girlStandCenter);
  transform().localScale = Vector3::one();
  toReset = false;
  timer = kIdle;
}

void GirlMove::RestartGirl() {
  if (animator) animator->SetTrigger("GirlRestart");
  Stand();
}

void GirlMove::Update() {
  if (!RunAnimation(animator, *gameStateManager)) return;
  if (timer > 0.0f) {
    toReset = true;
    timer -= Time::deltaTime;
  } else if (toReset) {
    if (animator) animator->SetTrigger("GirlReset");
    Stand();
  }
}

}  // namespace tt::game
