/*
 * Draws UI canvases around the scene's own rendering, in two steps per frame. Before the scene,
 * each render-texture canvas is walked into a recorder, which yields a list of draw calls and a
 * digest; the calls are replayed on the real target only when the digest or the texture's state
 * shows that the stored picture is out of date. After the scene, screen-space canvases are sorted
 * and drawn straight to the target through the same walk. The recorder, the root list and the
 * drawn count are shared between calls, so the steps must run one after another.
 */
#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/SceneManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace tt::ui {

// Scenes are matched by address against the manager's list, so a live scene that the manager does
// not hold gives false, as does a canvas without an object or scene.
bool InLoadedScene(const Canvas& canvas) {
  const Scene* scene = canvas.gameObject() ? canvas.gameObject()->scene() : nullptr;
  if (!scene || !scene->isLive()) return false;
  for (const auto& loaded : SceneManager::Instance().scenes())
    if (loaded.get() == scene) return true;
  return false;
}

bool ClipBox(const RectTransform& rect, float targetHeight, PixelRect& out) {
  const Rect b = rect.CanvasBounds();
  const float minX = b.x, maxX = b.xMax(), minY = b.y, maxY = b.yMax();
  // Written as negated comparisons so that NaN bounds are rejected along with empty ones.
  if (!(maxX > minX) || !(maxY > minY)) return false;
  const int x0 = static_cast<int>(std::lround(minX)), x1 = static_cast<int>(std::lround(maxX));
  // Flips y: with a target 100 high, a box from y 20 to 50 becomes rows 50 to 80. Edges are
  // rounded rather than sizes, so boxes sharing an edge still meet, and a box from 0.6 to 1.4
  // rounds to zero width and counts as empty.
  const int y0 = static_cast<int>(std::lround(targetHeight - maxY)), y1 = static_cast<int>(std::lround(targetHeight - minY));
  out = {x0, y0, x1 - x0, y1 - y0};
  return out.w > 0 && out.h > 0;
}

bool Intersect(const PixelRect& a, const PixelRect& b, PixelRect& out) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Sizes are clamped at zero, so `out` is a valid empty rectangle even on false. Boxes that only
  // touch do not intersect: x 0 to 10 and x 10 to 15 give width 0.
  out = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  return out.w > 0 && out.h > 0;
}

// Stands in for the target while a render-texture canvas is walked: keeps the draw calls to replay
// and folds everything that decides their pixels into a digest. Pictures are named by their data's
// id, never reused, so a new text run or a swapped sprite changes the digest; a picture that is
// itself a render target may change under the same id, so drawing one always counts as a change.
class UiRenderer::Recorder : public RenderBackend {
 public:
  // Must precede each walk. The digest restarts from the same value so that equal walks give equal
  // digests, and clearing the vectors keeps their capacity for the next canvas.
  void Begin(RenderBackend& real) {
    real_ = &real;
    digest_ = 1469598103934665603ull;
    alwaysRedraw_ = false;
    ops_.clear();
    vertices_.clear();
    indices_.clear();
  }
  uint64_t digest() const { return digest_; }
  bool alwaysRedraw() const { return alwaysRedraw_; }
  template <class T>
  void Mix(const T& value) {
    // Hashes the raw bytes, so T must be trivially copyable, and any padding in it would count
    // too. Each byte is folded into the running value, which makes the order of calls matter as
    // well as their content.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) digest_ = (digest_ ^ b) * 1099511628211ull;
  }
  // The ops hold bare sprite pointers, so this has to run before any recorded sprite can be
  // destroyed; BeforeScene replays right after the walk.
  void Replay(RenderBackend& target) const {
    for (const Op& op : ops_) {
      switch (op.kind) {
        case Op::Quad: target.DrawQuad(op.sprite, op.quad, op.color); break;
        case Op::Mesh:
          target.DrawMesh(op.sprite, op.quad.rasterWidth, op.quad.rasterHeight, vertices_.data() + op.first,
                          op.vertexCount, indices_.data() + op.firstIndex, op.indexCount, op.color);
          break;
        case Op::Clip: target.SetClipRect(op.clipped ? &op.clip : nullptr); break;
      }
    }
  }

  int width() const override { return real_->width(); }
  int height() const override { return real_->height(); }
  void BeginFrame(Color) override {}
  void EndFrame() override {}
  void DrawQuad(const Sprite* sprite, const ScreenQuad& quad, Color color) override {
    MixSprite(sprite);
    for (const Vector2& c : quad.corners) Mix(c);
    Mix(quad.rasterWidth);
    Mix(quad.rasterHeight);
    Mix(color);
    Op op;
    op.kind = Op::Quad;
    op.sprite = sprite;
    op.quad = quad;
    op.color = color;
    ops_.push_back(op);
  }
  void DrawMesh(const Sprite* sprite, int rasterWidth, int rasterHeight, const MeshVertex* vertices, int vertexCount,
                const int* indices, int indexCount, Color color) override {
    if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0) return;
    MixSprite(sprite);
    Mix(rasterWidth);
    Mix(rasterHeight);
    Mix(color);
    Op op;
    op.kind = Op::Mesh;
    op.sprite = sprite;
    op.quad.rasterWidth = rasterWidth;
    op.quad.rasterHeight = rasterHeight;
    op.color = color;
    // Offsets are stored instead of pointers because later meshes may make the shared vectors
    // reallocate. The indices stay relative to their own mesh, as Replay passes the start of that
    // mesh's vertices.
    op.first = vertices_.size();
    op.vertexCount = vertexCount;
    op.firstIndex = indices_.size();
    op.indexCount = indexCount;
    for (int i = 0; i < vertexCount; ++i) {
      Mix(vertices[i].position);
      Mix(vertices[i].uv);
      vertices_.push_back(vertices[i]);
    }
    for (int i = 0; i < indexCount; ++i) {
      Mix(indices[i]);
      indices_.push_back(indices[i]);
    }
    ops_.push_back(op);
  }
  void SetClipRect(const PixelRect* rect) override {
    Op op;
    op.kind = Op::Clip;
    op.clipped = rect != nullptr;
    if (rect) op.clip = *rect;
    // The flag is mixed besides the rectangle, so lifting the clip differs from setting one equal
    // to the default rectangle.
    Mix(op.clipped);
    Mix(op.clip);
    ops_.push_back(op);
  }

 private:
  void MixSprite(const Sprite* sprite) {
    // A null sprite and one without data both mix id 0, but only the latter also mixes its solid
    // flag, which keeps the two apart.
    const uint64_t id = sprite && sprite->data() ? sprite->data()->id : 0;
    Mix(id);
    if (sprite) {
      Mix(sprite->isSolid());
      if (sprite->isRenderTarget()) alwaysRedraw_ = true;
    }
  }
  struct Op {
    enum Kind { Quad, Mesh, Clip } kind = Quad;
    const Sprite* sprite = nullptr;
    ScreenQuad quad;
    Color color;
    size_t first = 0, firstIndex = 0;
    int vertexCount = 0, indexCount = 0;
    bool clipped = false;
    PixelRect clip;
  };
  RenderBackend* real_ = nullptr;
  uint64_t digest_ = 0;
  bool alwaysRedraw_ = false;
  std::vector<Op> ops_;
  std::vector<MeshVertex> vertices_;
  std::vector<int> indices_;
};

UiRenderer::UiRenderer() : recorder_(std::make_unique<Recorder>()) {}
// Defined here because destroying the unique_ptr needs the complete Recorder, which the header
// only declares.
UiRenderer::~UiRenderer() = default;

UiRenderer& UiRenderer::Get() {
  // Never deleted, so the pointer registered with SceneRenderer stays valid until the process
  // ends.
  static auto* renderer = new UiRenderer();
  return *renderer;
}

void UiRenderer::Install() { SceneRenderer::AddPass(&Get()); }

const std::vector<Canvas*>& UiRenderer::RootCanvases(bool screenOnly, bool loadedOnly) {
  // The returned list is this member, so the next call overwrites what an earlier caller still
  // refers to.
  roots_.clear();
  for (Canvas* c : Canvas::all()) {
    if (!c->isRootCanvas() || !c->live() || (loadedOnly && !InLoadedScene(*c))) continue;
    if (screenOnly && c->renderMode != RenderMode::ScreenSpace) continue;
    c->Refresh();
    roots_.push_back(c);
  }
  std::sort(roots_.begin(), roots_.end(), [](const Canvas* a, const Canvas* b) {
    // Equal sorting orders fall back to creation order, since std::sort alone does not keep ties
    // in a fixed order.
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                              : a->creationIndex() < b->creationIndex();
  });
  return roots_;
}

void UiRenderer::DrawCanvas(RenderBackend& target, Canvas& root, float targetHeight) {
  DrawContext ctx{&target, targetHeight};
  // Assumes that the target has no clip on entry; the reset at the end keeps this true for the
  // next canvas.
  bool clipped = false;
  PixelRect current{};
  ForEachGraphic(root, targetHeight, [&](Graphic& g, const PixelRect* clip) {
    // The clip is sent only when it differs from the one in force, so neighbours under the same
    // mask share one call. It is compared by value, against a copy, because the pointer is only
    // used during the visit.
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
  // Reset here and not in AfterScene, whose graphics add to the same count. Graphics walked into
  // the recorder count even when their texture is then left as it is.
  drawn_ = 0;
  for (Canvas* c : Canvas::all()) {
    if (c->renderMode != RenderMode::RenderTexture || !c->isRootCanvas() || !InLoadedScene(*c)) continue;
    c->Refresh();
    if (!c->texture()) continue;
    // Walked every frame (graphics settle their own state as they draw), drawn only when the
    // result would differ from what the texture holds.
    Recorder& rec = *recorder_;
    rec.Begin(target);
    const bool drawn = c->isDrawn();
    const Vector2 size = c->targetSize();
    // State outside the draw calls is mixed in too: a new clear colour, size, visibility or
    // texture must cause a redraw even if the graphics are the same.
    rec.Mix(c->clearColor);
    rec.Mix(size);
    rec.Mix(drawn);
    rec.Mix(c->texture()->data() ? c->texture()->data()->id : uint64_t{0});
    // A hidden canvas records nothing, so its redraw replays no calls and later frames match the
    // digest again.
    if (drawn) DrawCanvas(rec, *c, size.y);
    // The digest alone is not enough: the picture must have been drawn on this same backend, and
    // that backend must still hold it.
    if (c->drawnValid_ && !rec.alwaysRedraw() && c->drawnOn_ == &target && c->drawnDigest_ == rec.digest() &&
        target.HoldsRenderTarget(*c->texture()))
      continue;
    // Cleared before the attempt, so if the render target cannot be started the canvas is tried
    // again next frame.
    c->drawnValid_ = false;
    if (!target.BeginRenderTarget(*c->texture(), c->clearColor)) continue;
    rec.Replay(target);
    target.EndRenderTarget();
    c->drawnValid_ = true;
    c->drawnOn_ = &target;
    c->drawnDigest_ = rec.digest();
    ++c->textureRedraws_;
  }
}

void UiRenderer::AfterScene(RenderBackend& target) {
  const float h = static_cast<float>(target.height());
  for (Canvas* c : RootCanvases(true))
    if (c->isDrawn()) DrawCanvas(target, *c, h);
}

}  // namespace tt::ui
