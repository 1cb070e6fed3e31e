#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {

class Sprite;

// Draws a sprite at its object's transform. Lower sortingOrder draws first; ties keep creation order.
class SpriteRenderer : public Component {
 public:
  SpriteRenderer();
  ~SpriteRenderer() override;

  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  int sortingOrder = 0;
  bool flipX = false;  // mirrors the picture about the object's origin
  // `enabled()` (from Component) switches drawing on and off.

  // Shared with ParticleSystem, so ties between the two kinds also keep creation order.
  uint64_t creationIndex() const { return creationIndex_; }
  // Every live renderer, in creation order (the scene renderer picks those of loaded scenes).
  static const std::vector<SpriteRenderer*>& all();

 private:
  uint64_t creationIndex_;
};

}  // namespace tt
