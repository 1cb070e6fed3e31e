#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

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
  // Starts making the pictures that a frame drawn now at this size would need, before there is a
  // target to draw on (see SdlRenderBackend::PrefetchRaster).
  void Prefetch(int width, int height);
  int drawnLastFrame() const { return drawn_; }  // quads submitted by the last Render

  static void AddPass(RenderPass* pass);  // in the order added
  static void RemovePass(RenderPass* pass);

 private:
  struct Item {
    int order;
    uint64_t creation;
    const SpriteRenderer* sprite;
    const ParticleSystem* particles;
    ScreenQuad quad;  // sprites: where it lands, worked out before any is drawn
    bool visible;
  };
  bool PlaceSprite(const Camera& camera, const SpriteRenderer& renderer, ScreenQuad& quad) const;
  // The drawable items of the loaded scenes in drawing order, into items_.
  void Collect();
  void DrawParticles(RenderBackend& target, const Camera& camera, const ParticleSystem& system);

  std::vector<Item> items_;
  Vector2 view_{};
  int drawn_ = 0;
};

}  // namespace tt
