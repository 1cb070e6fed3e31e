#pragma once
#include "engine/core/Component.h"

namespace tt {
class SpriteRenderer;
}

namespace tt::game {

class AudioManager;
class BallMove;

// Whether a ball is in play, and its visibility. Only the sprite's alpha is touched here, so the
// level's ball colour survives hiding and showing.
class BallController : public Component {
 private:
  BallMove* move = nullptr;
  SpriteRenderer* sprite = nullptr;

 public:
  AudioManager* audioManager = nullptr;
  bool isAlive = false;
  bool isSecondBall = false;

  void CreateBall();
  void DestroyBall();

  void Awake() override;
  void Update() override;

 private:
  void EnableBall();
  void DisableBall();
  void SetAlpha(float alpha);
};

}  // namespace tt::game
