#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class Sprite;
class SpriteRenderer;
}  // namespace tt

namespace tt::ui {

class RectTransform;
class UiRenderer;

enum class RenderMode {
  ScreenSpace,    // drawn over the scene, in screen pixels
  RenderTexture,  // drawn into a texture that a sprite renderer of the scene shows
};
enum class ScaleMode {
  ConstantPixelSize,  // one canvas unit is `scaleFactor` pixels
  ScaleWithScreenSize,  // canvas units follow the reference resolution
  // The reference resolution fits inside the screen: the smaller of the width's and the height's
  // scales, so the whole layout shows on a screen of any shape (and the other side has room over).
  Expand,
};

// The root of a user-interface tree. An object with a Canvas under another canvas is a nested canvas:
// it shares its parent's space and only switches its subtree on and off (enabled()) for drawing and
// pointer input. A root canvas object must be a root of its scene.
class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode = RenderMode::ScreenSpace;
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080.0f, 1920.0f};
  // 0 follows the width, 1 the height, in between a blend of the two (on a logarithmic scale, so a
  // screen twice as wide and half as high keeps the scale at 0.5).
  float matchWidthOrHeight = 0.0f;
  float scaleFactor = 1.0f;  // ConstantPixelSize
  int sortingOrder = 0;      // root canvases: lower draws first (and is hit last)
  // Nested canvases: drawn over everything else of the root canvas, and hit before it (an open
  // drop-down list).
  bool overrideSorting = false;

  // RenderTexture: the texture's size in pixels, and the renderer that shows it. The texture is
  // made on Awake and given to the renderer as its sprite, at `pixelsPerUnit` texels per world unit.
  int textureWidth = 540, textureHeight = 960;
  float pixelsPerUnit = 100.0f;
  SpriteRenderer* targetRenderer = nullptr;
  Color clearColor{0, 0, 0, 0};

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Pixels of the canvas's target per canvas unit.
  float pixelScale() const;
  // The size of the canvas's target in pixels: the screen or the texture.
  Vector2 targetSize() const;
  // Enabled and active, and every canvas above it too: its graphics are drawn and can be hit.
  bool isDrawn() const;
  const std::shared_ptr<Sprite>& texture() const { return texture_; }
  // Between OnEnable and OnDisable in a scene that runs (a scene shut down has disabled it).
  bool live() const { return live_; }
  RectTransform* rectTransform() const;

  // A screen point (pixels, bottom-left) in this root canvas's space: the same point for a screen
  // canvas, the texel under it for a render-texture canvas. False when it misses the texture.
  bool ScreenToCanvas(Vector2 screen, Vector2& canvasPoint) const;
  bool CanvasToScreen(Vector2 canvasPoint, Vector2& screen) const;

  // Sets the root rectangle from the target size and scale. Runs before drawing and input.
  void Refresh();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Follows the screen's size every frame, drawn or not (headless runs draw only when asked).
  void Update() override { Refresh(); }

  // Every Canvas component alive, in creation order.
  static const std::vector<Canvas*>& all();

  // RenderTexture: how many frames drew the texture anew. A frame whose drawing would come out the
  // same as what the texture already holds leaves it as it is.
  long textureRedraws() const { return textureRedraws_; }
  // Forces the next frame to draw the texture, for changes that do not pass through the drawing.
  void SetTextureDirty() { drawnValid_ = false; }
  uint64_t creationIndex() const { return creationIndex_; }

 private:
  void EnsureTexture();
  std::shared_ptr<Sprite> texture_;
  uint64_t creationIndex_;
  bool live_ = false;

  friend class UiRenderer;
  // What the texture holds: a digest of the drawing that made it, and on which target.
  uint64_t drawnDigest_ = 0;
  const void* drawnOn_ = nullptr;
  bool drawnValid_ = false;
  long textureRedraws_ = 0;
};

}  // namespace tt::ui
