#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

namespace tt {

namespace render_detail {
class FrameRecorder;
}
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
  SceneRenderer();
  ~SceneRenderer();
  void Render(RenderBackend& target);
  // Draw only what changed since the last frame, on a target that keeps its pixels between frames
  // (RenderBackend::KeepsFrame; elsewhere every frame is drawn whole): a frame where nothing moved
  // is not drawn nor presented at all, and where only small things moved, only the rectangles
  // they left and entered are drawn again, each with everything that shows there.
  void SetRetained(bool on);
  // The next frame is drawn whole (the window was uncovered, resized, or lost its textures).
  void Invalidate() { whole_ = true; }
  enum class FrameKind { Whole, Part, Unchanged };
  FrameKind lastFrameKind() const { return lastKind_; }
  long pixelsDrawnAgain() const { return damagedPixels_; }  // by the last frame
  // What changed on screen in the last frame all came from particles stepping on their own timing
  // (ParticleSystem::stepInterval): until their next step nothing else is due to change.
  bool lastChangeOnlyTimed() const { return lastTimed_; }
  // Every picture of the last frame was drawn from its own texture (none from a stand-in).
  bool lastFrameSettled() const { return lastSettled_; }
  // Starts making the pictures that a frame drawn now at this size would need, before there is a
  // target to draw on (see SdlRenderBackend::PrefetchRaster).
  void Prefetch(int width, int height);
  int drawnLastFrame() const { return drawn_; }  // quads submitted by the last Render

  // Where `picture` would land on a target `view` pixels large if `where` showed it, through the
  // main camera as it is now: the quad and the raster size its texture would be made at. False
  // when it would not be drawn there (off the target, no camera).
  static bool PlaceAs(const SpriteRenderer& where, const Sprite& picture, Vector2 view, ScreenQuad& quad);
  // The same for a renderer placed by `localToWorld`, mirrored or not.
  static bool PlaceAs(const Matrix34& localToWorld, bool flipX, const Sprite& picture, Vector2 view, ScreenQuad& quad);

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
  static bool Place(const Camera& camera, const Matrix34& localToWorld, bool flipX, const Sprite& sprite,
                    Vector2 view, ScreenQuad& quad);
  // The drawable items of the loaded scenes in drawing order, into items_.
  void Collect();
  void DrawParticles(RenderBackend& target, const Camera& camera, const ParticleSystem& system);

  // Walks one frame onto the target, as a whole.
  void Walk(RenderBackend& target);
  void RenderRetained(RenderBackend& target);

  std::vector<Item> items_;
  Vector2 view_{};
  int drawn_ = 0;
  bool retained_ = false, whole_ = true;
  FrameKind lastKind_ = FrameKind::Whole;
  long damagedPixels_ = 0;
  bool lastTimed_ = false;
  bool lastSettled_ = true;
  int lastWidth_ = 0, lastHeight_ = 0;
  Color lastBackground_{};
  const RenderBackend* lastTarget_ = nullptr;
  std::unique_ptr<render_detail::FrameRecorder> recorder_;
  std::vector<PixelRect> damage_;
};

}  // namespace tt
