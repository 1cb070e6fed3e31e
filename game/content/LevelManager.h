#pragma once
#include "engine/core/Component.h"
#include "game/content/Records.h"

namespace tt {
class SpriteRenderer;
class ParticleSystem;
}  // namespace tt

namespace tt::game {

class LevelChooseTabManager;

// Dresses the playfield in the level chosen on the phone whenever the current track changes.
class LevelManager : public Component {
 public:
  LevelSO* currentLevel = nullptr;
  SpriteRenderer* background = nullptr;
  SpriteRenderer* foreground = nullptr;
  SpriteRenderer* table = nullptr;
  SpriteRenderer* ball = nullptr;
  SpriteRenderer* ballSecond = nullptr;
  ParticleSystem* particles = nullptr;
  LevelChooseTabManager* mobileLevelManager = nullptr;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetNewLevel();
};

}  // namespace tt::game
