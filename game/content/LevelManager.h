#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/content/Records.h"

namespace tt {
class Sprite;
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
  // A level chosen on the phone and not yet dressed has its pictures made while the phone is up,
  // so the run that shows them does not wait for them.
  void Update() override;

 private:
  void SetNewLevel();
  // The pictures the playfield's renderers show now.
  std::vector<std::shared_ptr<Sprite>> Shown() const;
  // Lets go of the textures of the level's pictures that the playfield does not show.
  void ReleaseUnshown(const LevelSO* _level);
  const LevelSO* madeAhead = nullptr;  // the chosen level whose pictures were asked for ahead
};

}  // namespace tt::game
