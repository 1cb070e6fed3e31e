#pragma once
#include "engine/core/Component.h"
#include "game/content/Records.h"

namespace tt {
class SpriteRenderer;
class ParticleSystem;
}  // namespace tt

namespace tt::game {

// Dresses the playfield in the level chosen on the phone whenever the current track changes. The
// choice is read where the phone's level tab keeps it, so the playfield knows nothing of the phone.
class LevelManager : public Component {
 public:
  LevelSO* currentLevel = nullptr;
  SpriteRenderer* background = nullptr;
  SpriteRenderer* foreground = nullptr;
  SpriteRenderer* table = nullptr;
  SpriteRenderer* ball = nullptr;
  SpriteRenderer* ballSecond = nullptr;
  ParticleSystem* particles = nullptr;
  LevelSO* const* chosenLevel = nullptr;  // the level chosen for the next run; null or empty: none

  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetNewLevel();
};

}  // namespace tt::game
