#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class Sprite;
class SpriteRenderer;
}  // namespace tt

namespace tt::game {

// The wave of Hidden mode: a picture that rises from below the girl's zones to over them and takes
// turns between two drawings, one per cycle.
class HiddenWaves : public Component {
 public:
  std::shared_ptr<Sprite> wave1;
  std::shared_ptr<Sprite> wave2;

 private:
  SpriteRenderer* spriteRenderer = nullptr;

 public:
  Vector3 downPosition;
  Vector3 upPosition;

  void MoveTo(float _percent);
  void ChangeSprite();

  void Awake() override;

 private:
  SpriteRenderer* Renderer();
};

}  // namespace tt::game
