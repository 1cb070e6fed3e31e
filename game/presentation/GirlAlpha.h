#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class GameObject;
class SpriteRenderer;
}  // namespace tt

namespace tt::game {

class BallMove;
class GameStateManager;
class HitInput;
class PositionsManager;

// Makes the girl translucent while a ball aimed at her centre zone comes close, so she never hides
// it; fully opaque during the countdown; gone at once when the player has switched her off.
class GirlAlpha : public Component {
 public:
  PositionsManager* positionsManager = nullptr;
  GameStateManager* gameStateManager = nullptr;
  GameObject* ball = nullptr;
  BallMove* ballMove = nullptr;
  GameObject* ballSecond = nullptr;
  BallMove* ballMoveSecond = nullptr;
  SpriteRenderer* sprite = nullptr;  // the girl's, taken before the first frame
  Color fullAlpha;
  Color semiAlpha;
  bool showGirl = true;

  void ShowGirl(bool _show) { showGirl = _show; }

  void Start() override;
  void Update() override;

 private:
  bool BallCloseInCentre(const GameObject* _ball, const BallMove* _move) const;
};

// The lock-out bar under the girl: rides with her and shrinks as the input lock-out runs down.
class CantHitFollowGirl : public Component {
 public:
  GameObject* girl = nullptr;
  HitInput* hitInput = nullptr;
  Vector3 delta;
  float baseScaleX = 1.0f;

  void Start() override;
  void Update() override;
};

// Keeps the countdown sprite level with the boy in x.
class CountDownFollowBoy : public Component {
 public:
  GameObject* boy = nullptr;
  float deltaX = 0.0f;

  void Start() override;
  void Update() override;
};

}  // namespace tt::game
