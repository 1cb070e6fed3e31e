#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace tt {

class Camera;
class ParticleSystem;
class RenderBackend;
class SpriteRenderer;

// Drawing of the loaded scenes that is not a sprite or particle (user interface canvases). BeforeScene
// runs after the frame is begun and before any sprite (textures that sprites show are drawn there);
// AfterScene runs over the sprites, before the frame ends.
class RenderPass {
 public:
  virtual ~RenderPass() = default;
  virtual void BeforeScene(RenderBackend& /*target*/) {}
  virtual void AfterScene(RenderBackend& /*target*/) {}
};

// Draws every sprite renderer and particle system of the loaded scenes through the main camera:
// the background colour first, then by sortingOrder, ties in creation order. Keeps its working
// list between frames, so a steady scene draws without allocating.
class SceneRenderer {
 public:
  void Render(RenderBackend& target);
  int drawnLastFrame() const { return drawn_; }  // quads submitted by the last Render

  static void AddPass(RenderPass* pass);  // in the order added
  static void RemovePass(RenderPass* pass);

 private:
  struct Item {
    int order;
    uint64_t creation;
    const SpriteRenderer* sprite;
    const ParticleSystem* particles;
  };
  void DrawSprite(RenderBackend& target, const Camera& camera, const SpriteRenderer& renderer);
  void DrawParticles(RenderBackend& target, const Camera& camera, const ParticleSystem& system);

  std::vector<Item> items_;
  Vector2 view_{};
  int drawn_ = 0;
};

}  // namespace tt
