#pragma once
#include "engine/core/Component.h"

namespace tt {
class GameObject;
class SpriteRenderer;
}  // namespace tt

namespace tt::game {

class GameModeManager;
class PositionsManager;

// Dark mode: the first ball fades out within a tenth of a second once it rises past the fade line
// and fades back in once it comes down past it; its shadow goes with it.
class DarkGameMode : public Component {
 public:
  GameModeManager* gameModeManager = nullptr;
  SpriteRenderer* ballSprite = nullptr;
  SpriteRenderer* shadowSprite = nullptr;
  GameObject* ball = nullptr;
  PositionsManager* positionsManager = nullptr;

 private:
  float initShadowAlpha = 1.0f;

 public:
  float InitShadowAlpha() const { return initShadowAlpha; }

  void Start() override;
  void Update() override;
};

}  // namespace tt::game
