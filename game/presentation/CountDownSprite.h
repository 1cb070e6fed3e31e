#pragma once
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class Sprite;
class SpriteRenderer;
}  // namespace tt

namespace tt::game {

class CountDown;
class SFXManager;

// The countdown's picture over the boy: one picture per beat, each with a pong, popping in and
// shrinking away when the countdown is over.
class CountDownSprite : public Component {
 public:
  CountDown* countDownTimer = nullptr;
  SFXManager* sfxManager = nullptr;
  std::array<std::shared_ptr<Sprite>, 3> timers;  // the first, second and third beat's pictures
  SpriteRenderer* spriteRenderer = nullptr;
  bool playedSound = false;  // flips with each pong; clear once the countdown is over
  Vector3 basicScale;
  Vector3 zeroScale{0.0f, 0.0f, 0.0f};
  Vector3 bigScale{1.2f, 1.2f, 1.0f};
  Vector3 targetScale;

  void Start() override;
  void Update() override;

 private:
  void Show(int _index);
  void Pong(int _step);
};

}  // namespace tt::game
