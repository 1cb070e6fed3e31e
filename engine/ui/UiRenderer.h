#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SceneRenderer.h"

namespace tt::ui {

class Canvas;
class Graphic;

// Draws the canvases of the loaded scenes: render-texture canvases into their textures before the
// scene's sprites, screen canvases over them by sorting order. Installed by the first Canvas made.
class UiRenderer : public RenderPass {
 public:
  static void Install();
  static UiRenderer& Get();
  UiRenderer();
  ~UiRenderer() override;

  void BeforeScene(RenderBackend& target) override;
  void AfterScene(RenderBackend& target) override;

  // Root canvases of running scenes, in drawing order (bottom first), with their layout refreshed;
  // `loadedOnly` keeps those of scenes the SceneManager has loaded (what a frame draws).
  const std::vector<Canvas*>& RootCanvases(bool screenOnly, bool loadedOnly = true);
  int drawnLastFrame() const { return drawn_; }  // graphics drawn by the last frame

  // Visits the drawn graphics of one root canvas in drawing order, with the clip (target pixels,
  // y down) that applies to each. `visit(Graphic&, const PixelRect* clip)`.
  template <class F>
  static void ForEachGraphic(Canvas& root, float targetHeight, F&& visit);

 private:
  void DrawCanvas(RenderBackend& target, Canvas& root, float targetHeight);
  // Takes down a canvas's drawing and its digest, so an unchanged texture need not be drawn again.
  class Recorder;
  std::unique_ptr<Recorder> recorder_;
  std::vector<Canvas*> roots_;
  int drawn_ = 0;
};

// The bounding box of a rectangle on its target, in pixels with y down; false when empty.
bool ClipBox(const class RectTransform& rect, float targetHeight, PixelRect& out);
bool Intersect(const PixelRect& a, const PixelRect& b, PixelRect& out);
// The canvas belongs to a running scene that the SceneManager has loaded.
bool InLoadedScene(const Canvas& canvas);

}  // namespace tt::ui

#include "engine/ui/UiRendererImpl.h"
