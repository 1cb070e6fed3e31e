/*
 * Works out how big a canvas is, how its units map to pixels, and where a screen point falls on
 * it. Settings are read from the outermost canvas, so a nested one resolves to its root first and
 * gets the same size and scale. Refresh turns target size and scale into the root's rectangle. For
 * a canvas drawn into a texture, EnsureTexture makes the sprite and hands it to the renderer whose
 * quad the two point conversions go through.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderer.h"

namespace tt::ui {
namespace {

// Allocated once and not freed, so a canvas destroyed late in program exit can still take itself
// off the list.
std::vector<Canvas*>& Registry() {
  static auto* all = new std::vector<Canvas*>();
  return *all;
}
uint64_t NextIndex() {
  static uint64_t next = 0;
  return next++;
}

}  // namespace

Canvas::Canvas() : creationIndex_(NextIndex()) {
  Registry().push_back(this);
  UiRenderer::Install();
}

Canvas::~Canvas() { std::erase(Registry(), this); }

const std::vector<Canvas*>& Canvas::all() { return Registry(); }

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

// The walk goes on to the top and keeps the last canvas it met, so with three levels the outermost
// wins. Whether a canvas on the way is enabled makes no difference here.
Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  if (!gameObject()) return const_cast<Canvas*>(root);
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
  return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

bool Canvas::isDrawn() const {
  if (!isActiveAndEnabled() || !rootCanvas()->live()) return false;
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && !c->enabled()) return false;
  return true;
}

Vector2 Canvas::targetSize() const {
  const Canvas* root = rootCanvas();
  // A texture side is at least 1, which keeps the division in CanvasToScreen and the logarithms in
  // pixelScale defined.
  if (root->renderMode == RenderMode::RenderTexture)
    return {static_cast<float>(std::max(1, root->textureWidth)), static_cast<float>(std::max(1, root->textureHeight))};
  return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

float Canvas::pixelScale() const {
  const Canvas* root = rootCanvas();
  if (root->scaleMode == ScaleMode::ConstantPixelSize) return root->scaleFactor > 0.0f ? root->scaleFactor : 1.0f;
  const Vector2 target = targetSize();
  const Vector2 ref = root->referenceResolution;
  // Written as a negated test so that NaN falls back to 1 as well as zero and negative sizes.
  if (!(ref.x > 0.0f) || !(ref.y > 0.0f)) return 1.0f;
  if (root->scaleMode == ScaleMode::Expand) return std::min(target.x / ref.x, target.y / ref.y);
  const float match = std::clamp(root->matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms multiplies the ratios instead of averaging them. A 540x1920 target with a
  // 1080x1920 reference gives logs -1 and 0: match 0 yields scale 0.5, match 1 yields 1, and match
  // 0.5 yields about 0.71.
  const float logW = std::log2(target.x / ref.x), logH = std::log2(target.y / ref.y);
  return std::exp2(logW + (logH - logW) * match);
}

void Canvas::Refresh() {
  if (!isRootCanvas()) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Vector2 target = targetSize();
  const float s = pixelScale();
  Transform& t = transform();
  t.localScale = {s, s, 1.0f};
  t.localEulerAngles = {};
  // Units times scale must cover the target exactly. A 540x960 target at scale 0.5 gives a
  // rectangle of 1080x1920 units, centred at pixel (270, 480).
  const Vector2 units = target * (1.0f / s);
  if (!(rt->sizeDelta() == units) || !(rt->anchorMin() == Vector2{}) || !(rt->anchorMax() == Vector2{}))
    rt->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, target * 0.5f, units);
  else
    rt->SetAnchoredPosition(target * 0.5f);
}

void Canvas::EnsureTexture() {
  if (renderMode != RenderMode::RenderTexture || !isRootCanvas()) return;
  const int w = std::max(1, textureWidth), h = std::max(1, textureHeight);
  // Only a missing or wrongly sized texture is replaced. The new one holds no drawing yet, so the
  // record of what was drawn must be dropped with it.
  if (!texture_ || texture_->pixelSize().x != static_cast<float>(w) || texture_->pixelSize().y != static_cast<float>(h)) {
    texture_ = Sprite::RenderTarget(w, h, pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f);
    drawnValid_ = false;
  }
  if (targetRenderer && targetRenderer->sprite != texture_) targetRenderer->sprite = texture_;
}

void Canvas::Awake() {
  EnsureTexture();
  Refresh();
}
void Canvas::OnEnable() {
  live_ = true;
  drawnValid_ = false;
  EnsureTexture();
}
void Canvas::OnDisable() { live_ = false; }

// The result is in target pixels, not canvas units. When the answer is false, canvasPoint is left
// as it was.
bool Canvas::ScreenToCanvas(Vector2 screen, Vector2& canvasPoint) const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpace) {
    canvasPoint = screen;
    return true;
  }
  const SpriteRenderer* r = root->targetRenderer;
  const Camera* camera = Camera::main();
  if (!r || !camera || !r->sprite || !r->isActiveAndEnabled()) return false;
  const Sprite& sprite = *r->sprite;
  const Vector3 world = camera->ScreenToWorldPoint(screen);
  const Matrix34 m = r->transform().LocalToWorld();
  // The camera looks along z, so the quad's x and y rows alone say where the point lands on it.
  const float a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
  // Inverts the 2x2 part of the quad's matrix to get from world to sprite space. A determinant
  // near zero means the quad is edge-on or scaled to nothing, so no single point lies under the
  // screen point.
  const float det = a * d - b * c;
  if (std::fabs(det) < 1e-9f) return false;
  const float px = world.x - m.m[0][3], py = world.y - m.m[1][3];
  float u = (d * px - b * py) / det;
  const float v = (a * py - c * px) / det;
  if (r->flipX) u = -u;
  const Vector2 size = sprite.worldSize();
  if (!(size.x > 0.0f) || !(size.y > 0.0f)) return false;
  // Distance from the pivot becomes a fraction of the sprite. On a 5.4 by 9.6 sprite with a
  // centred pivot, u = 1.35 and v = 0 give 0.75 and 0.5, which is texel (405, 480) of a 540x960
  // texture.
  const float fx = u / size.x + sprite.pivot.x, fy = v / size.y + sprite.pivot.y;
  if (fx < 0.0f || fx > 1.0f || fy < 0.0f || fy > 1.0f) return false;
  const Vector2 tex = targetSize();
  canvasPoint = {fx * tex.x, fy * tex.y};
  return true;
}

// Runs ScreenToCanvas backwards, but without its bounds check: a point outside the texture maps to
// a place beside the quad and still returns true.
bool Canvas::CanvasToScreen(Vector2 canvasPoint, Vector2& screen) const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpace) {
    screen = canvasPoint;
    return true;
  }
  const SpriteRenderer* r = root->targetRenderer;
  const Camera* camera = Camera::main();
  if (!r || !camera || !r->sprite) return false;
  const Sprite& sprite = *r->sprite;
  const Vector2 tex = targetSize();
  const Vector2 size = sprite.worldSize();
  float u = (canvasPoint.x / tex.x - sprite.pivot.x) * size.x;
  const float v = (canvasPoint.y / tex.y - sprite.pivot.y) * size.y;
  // The flip belongs to sprite space, so it has to come before the matrix is applied.
  if (r->flipX) u = -u;
  const Vector3 world = r->transform().LocalToWorld().MultiplyPoint({u, v, 0});
  screen = camera->WorldToScreenPoint(world);
  return true;
}

}  // namespace tt::ui
