#include "game/core/BallController.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/AudioManager.h"
#include "game/core/BallMove.h"

namespace tt::game {

void BallController::Awake() {
  move = GetComponent<BallMove>();
  sprite = GetComponent<SpriteRenderer>();
}

void BallController::CreateBall() {
  if (!move) Awake();  // started before its object woke
  move->StartAnew();
  EnableBall();
  isAlive = true;
}

void BallController::DestroyBall() {
  DisableBall();
  isAlive = false;
}

void BallController::EnableBall() { SetAlpha(1.0f); }
void BallController::DisableBall() { SetAlpha(0.0f); }
void BallController::SetAlpha(float alpha) { sprite->color.a = alpha; }

void BallController::Update() {
  if (!isSecondBall) return;
  // Hidden while its track stands at 0, i.e. during the countdown after a restart; shown during the
  // countdown after a pause, when the paused track is past 0.
  if (isAlive && audioManager->trackPosition > 0.0f) {
    if (sprite->color.a < 1.0f) EnableBall();
  } else if (sprite->color.a > 0.0f) {
    DisableBall();
  }
}

}  // namespace tt::game
