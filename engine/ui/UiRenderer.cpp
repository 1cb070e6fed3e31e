#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace tt::ui {

bool InLoadedScene(const Canvas& canvas) {
  const Scene* scene = canvas.gameObject() ? canvas.gameObject()->scene() : nullptr;
  if (!scene || !scene->isLive()) return false;
  for (const auto& loaded : SceneManager::Instance().scenes())
    if (loaded.get() == scene) return true;
  return false;
}

bool ClipBox(const RectTransform& rect, float targetHeight, PixelRect& out) {
  Vector3 c[4];
  rect.GetCanvasCorners(c);
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const Vector3& p : c) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  if (!(maxX > minX) || !(maxY > minY)) return false;
  const int x0 = static_cast<int>(std::lround(minX)), x1 = static_cast<int>(std::lround(maxX));
  const int y0 = static_cast<int>(std::lround(targetHeight - maxY)), y1 = static_cast<int>(std::lround(targetHeight - minY));
  out = {x0, y0, x1 - x0, y1 - y0};
  return out.w > 0 && out.h > 0;
}

bool Intersect(const PixelRect& a, const PixelRect& b, PixelRect& out) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  out = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  return out.w > 0 && out.h > 0;
}

UiRenderer& UiRenderer::Get() {
  static auto* renderer = new UiRenderer();
  return *renderer;
}

void UiRenderer::Install() { SceneRenderer::AddPass(&Get()); }

const std::vector<Canvas*>& UiRenderer::RootCanvases(bool screenOnly, bool loadedOnly) {
  roots_.clear();
  for (Canvas* c : Canvas::all()) {
    if (!c->isRootCanvas() || !c->live() || (loadedOnly && !InLoadedScene(*c))) continue;
    if (screenOnly && c->renderMode != RenderMode::ScreenSpace) continue;
    c->Refresh();
    roots_.push_back(c);
  }
  std::sort(roots_.begin(), roots_.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                              : a->creationIndex() < b->creationIndex();
  });
  return roots_;
}

void UiRenderer::DrawCanvas(RenderBackend& target, Canvas& root, float targetHeight) {
  DrawContext ctx{&target, targetHeight};
  bool clipped = false;
  PixelRect current{};
  ForEachGraphic(root, targetHeight, [&](Graphic& g, const PixelRect* clip) {
    const bool change = clip ? (!clipped || clip->x != current.x || clip->y != current.y || clip->w != current.w ||
                                clip->h != current.h)
                             : clipped;
    if (change) {
      target.SetClipRect(clip);
      clipped = clip != nullptr;
      if (clip) current = *clip;
    }
    g.Draw(ctx);
    ++drawn_;
  });
  if (clipped) target.SetClipRect(nullptr);
}

void UiRenderer::BeforeScene(RenderBackend& target) {
  drawn_ = 0;
  for (Canvas* c : Canvas::all()) {
    if (c->renderMode != RenderMode::RenderTexture || !c->isRootCanvas() || !InLoadedScene(*c)) continue;
    c->Refresh();
    if (!c->texture() || !target.BeginRenderTarget(*c->texture(), c->clearColor)) continue;
    if (c->isDrawn()) DrawCanvas(target, *c, c->targetSize().y);
    target.EndRenderTarget();
  }
}

void UiRenderer::AfterScene(RenderBackend& target) {
  const float h = static_cast<float>(target.height());
  for (Canvas* c : RootCanvases(true))
    if (c->isDrawn()) DrawCanvas(target, *c, h);
}

}  // namespace tt::ui
