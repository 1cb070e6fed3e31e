/*
 * Turns the countdown's remaining time into one of three pictures, with a pong and a change of
 * scale. Update eases the scale towards the previous frame's target before choosing the next one.
 * Start records the full size before shrinking it to zero.
 */
#include "game/presentation/CountDownSprite.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/CountDown.h"
#include "game/presentation/SFXManager.h"

namespace tt::game {

void CountDownSprite::Start() {
  spriteRenderer = GetComponent<SpriteRenderer>();
  basicScale = transform().localScale;
  transform().localScale = zeroScale;
  targetScale = basicScale;
}

void CountDownSprite::Show(int _index) {
  const auto& picture = timers[static_cast<size_t>(_index)];
  if (spriteRenderer->sprite != picture) spriteRenderer->sprite = picture;
}

void CountDownSprite::Pong(int _step) {
  // Heard on its step of the countdown's beat when the countdown runs on the audio clock.
  if (sfxManager) sfxManager->PlaySFXAt(sfxManager->pongSFX, countDownTimer->StepDspTime(_step));
}

void CountDownSprite::Update() {
  const float timer = countDownTimer->GetTimer();
  const float timerMax = countDownTimer->timerMax;

  Vector3& scale = transform().localScale;
  // Lerp only nears zero, so a shrinking scale below 0.05 snaps to it.
  if (targetScale == zeroScale && scale.x < 0.05f)
    scale = zeroScale;
  else
    scale = Vector3::Lerp(scale, targetScale, 0.2f);

  if (timer > 0.0f) {
    targetScale = basicScale;
    // Elapsed share: with timerMax 3 and timer 1.5, p is 0.5 and the second picture shows.
    const float p = (timerMax - timer) / timerMax;
    if (p < 1.0f / 3.0f) {
      Show(0);
      if (!playedSound) {
        Pong(0);
        playedSound = true;
      }
    } else if (p < 2.0f / 3.0f) {
      Show(1);
      if (playedSound) {
        Pong(1);
        scale = bigScale;
        playedSound = false;
      }
    } else {
      Show(2);
      if (!playedSound) {
        Pong(2);
        scale = bigScale;
        playedSound = true;
      }
    }
  } else {
    targetScale = zeroScale;
    // The third beat leaves this true; uncleared, it would silence the next countdown's first
    // pong.
    playedSound = false;
  }
}

}  // namespace tt::game
