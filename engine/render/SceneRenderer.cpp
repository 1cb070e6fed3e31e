#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RetainedFrame.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace tt {
namespace {

bool InLoadedScene(const Component& c) {
  const Scene* scene = c.gameObject() ? c.gameObject()->scene() : nullptr;
  if (!scene) return false;
  for (const auto& loaded : SceneManager::Instance().scenes())
    if (loaded.get() == scene) return scene->isLive();
  return false;
}

struct Projection {
  Vector3 eye;
  float ppu;
  Vector2 view;
  // World to target pixels with a top-left origin.
  Vector2 operator()(Vector3 p) const {
    return {view.x * 0.5f + (p.x - eye.x) * ppu, view.y * 0.5f - (p.y - eye.y) * ppu};
  }
};

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Fills the quad's raster size; false when it lies wholly outside the target. An unrotated quad is
// put on whole pixels with exactly its raster size, so a vector picture lands texel on pixel.
bool Finish(ScreenQuad& q, Vector2 view) {
  auto& c = q.corners;
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const Vector2& p : c) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  if (!(maxX > 0.0f && minX < view.x && maxY > 0.0f && minY < view.y)) return false;  // NaN fails too
  const float w = Length(c[1] - c[0]), h = Length(c[3] - c[0]);
  if (!(w > 0.0f) || !(h > 0.0f)) return false;
  q.rasterWidth = std::max(1, static_cast<int>(std::lround(std::min(w, 16384.0f))));
  q.rasterHeight = std::max(1, static_cast<int>(std::lround(std::min(h, 16384.0f))));
  const bool axisAligned = std::fabs(c[0].y - c[1].y) < 1e-3f && std::fabs(c[0].x - c[3].x) < 1e-3f;
  if (axisAligned) {
    const float x0 = std::round(minX), y0 = std::round(minY);
    const float midX = (minX + maxX) * 0.5f, midY = (minY + maxY) * 0.5f;
    for (Vector2& p : c) {
      p.x = p.x < midX ? x0 : x0 + static_cast<float>(q.rasterWidth);
      p.y = p.y < midY ? y0 : y0 + static_cast<float>(q.rasterHeight);
    }
  }
  return true;
}

std::vector<RenderPass*>& Passes() {
  static auto* passes = new std::vector<RenderPass*>();
  return *passes;
}

// A wanted raster: the walk only takes them down, so the largest can be started first.
struct WantedRaster {
  const Sprite* sprite;
  int width, height;
};

// Stands in for the target while the passes (user interfaces) walk what they would draw, and
// starts rasterising every vector picture they ask for: a phone's wallpaper is as big as a level's
// background, and without this it would be rasterised on the main thread inside the first frame.
class PrefetchRecorder final : public RenderBackend {
 public:
  PrefetchRecorder(int width, int height, std::vector<WantedRaster>& wants)
      : width_(width), height_(height), wants_(wants) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  void BeginFrame(Color) override {}
  void EndFrame() override {}
  void DrawQuad(const Sprite* sprite, const ScreenQuad& quad, Color color) override {
    if (sprite && color.a > 0.0f) Want(*sprite, quad.rasterWidth, quad.rasterHeight);
  }
  void DrawMesh(const Sprite* sprite, int rasterWidth, int rasterHeight, const MeshVertex*, int, const int*, int,
                Color color) override {
    if (sprite && color.a > 0.0f) Want(*sprite, rasterWidth, rasterHeight);
  }
  // Whatever a canvas would draw into its texture is asked for too.
  bool BeginRenderTarget(const Sprite&, Color) override { return true; }
  void Want(const Sprite& sprite, int w, int h) {
    if (!sprite.isVector()) return;
    w = std::clamp(w, 1, 4096);
    h = std::clamp(h, 1, 4096);
    // The frame waits for the slowest picture: a large one (a wallpaper takes longer than all the
    // icons together) starts at once, before the rest of the walk lays out its texts.
    if (static_cast<long>(w) * h >= kStartAtOnce)
      SdlRenderBackend::PrefetchRaster(sprite, w, h);
    else
      wants_.push_back({&sprite, w, h});
  }
  static constexpr long kStartAtOnce = 1L << 18;

 private:
  int width_, height_;
  std::vector<WantedRaster>& wants_;
};

}  // namespace

void SceneRenderer::Collect() {
  items_.clear();
  for (const SpriteRenderer* r : SpriteRenderer::all())
    if (r->sprite && r->isActiveAndEnabled() && InLoadedScene(*r))
      items_.push_back({r->sortingOrder, r->creationIndex(), r, nullptr, {}, false});
  for (const ParticleSystem* p : ParticleSystem::all())
    if (p->particleCount() > 0 && p->isActiveAndEnabled() && InLoadedScene(*p))
      items_.push_back({p->sortingOrder, p->creationIndex(), nullptr, p, {}, true});
  // std::sort works in place; the creation index makes the order total, so no stable sort is needed.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    return a.order != b.order ? a.order < b.order : a.creation < b.creation;
  });

}

void SceneRenderer::Prefetch(int width, int height) {
  if (width <= 0 || height <= 0) return;
  view_ = {static_cast<float>(width), static_cast<float>(height)};
  std::vector<WantedRaster> wants;
  PrefetchRecorder recorder(width, height, wants);
  if (const Camera* camera = Camera::main(); camera && camera->orthographicSize > 0.0f) {
    Collect();
    for (Item& item : items_)
      if (item.sprite && item.sprite->color.a > 0.0f && PlaceSprite(*camera, *item.sprite, item.quad))
        recorder.Want(*item.sprite->sprite, item.quad.rasterWidth, item.quad.rasterHeight);
  }
  for (RenderPass* pass : Passes()) pass->BeforeScene(recorder);
  for (RenderPass* pass : Passes()) pass->AfterScene(recorder);
  // The larger of the rest first, the small ones filling the cores behind them.
  std::stable_sort(wants.begin(), wants.end(), [](const WantedRaster& a, const WantedRaster& b) {
    return static_cast<long>(a.width) * a.height > static_cast<long>(b.width) * b.height;
  });
  for (const WantedRaster& w : wants) SdlRenderBackend::PrefetchRaster(*w.sprite, w.width, w.height);
}

void SceneRenderer::AddPass(RenderPass* pass) {
  if (pass && std::find(Passes().begin(), Passes().end(), pass) == Passes().end()) Passes().push_back(pass);
}
void SceneRenderer::RemovePass(RenderPass* pass) { std::erase(Passes(), pass); }

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::SetRetained(bool on) {
  retained_ = on;
  whole_ = true;
  if (on && !recorder_) recorder_ = std::make_unique<render_detail::FrameRecorder>();
}

void SceneRenderer::Render(RenderBackend& target) {
  if (retained_ && target.KeepsFrame()) {
    RenderRetained(target);
    return;
  }
  // Whatever the target shows afterwards, it is not what the retained list describes.
  whole_ = true;
  lastKind_ = FrameKind::Whole;
  lastTimed_ = false;
  Walk(target);
}

namespace {
// Each rectangle walks the frame's calls once; past this many, near ones are drawn as one.
constexpr size_t kMostDamageRects = 16;
}  // namespace

void SceneRenderer::RenderRetained(RenderBackend& target) {
  using render_detail::FrameRecorder;
  FrameRecorder& rec = *recorder_;
  if (whole_) rec.shown().clear();
  rec.Begin(target);
  Walk(rec);
  const int w = target.width(), h = target.height();
  const Color bg = rec.background();
  const bool sameFrame = !whole_ && lastTarget_ == &target && w == lastWidth_ && h == lastHeight_ &&
                         bg.r == lastBackground_.r && bg.g == lastBackground_.g && bg.b == lastBackground_.b &&
                         bg.a == lastBackground_.a && bg.a >= 1.0f;
  lastSettled_ = rec.allSettled();
  lastTarget_ = &target;
  lastWidth_ = w;
  lastHeight_ = h;
  lastBackground_ = bg;
  damage_.clear();
  bool untimed = !sameFrame;
  if (sameFrame) {
    render_detail::Damage(rec.shown(), rec.ops(), damage_, &untimed);
    render_detail::SettleDamage(damage_, rec.ops(), w, h, kMostDamageRects);
  }
  long area = 0;
  for (const PixelRect& r : damage_) area += static_cast<long>(r.w) * r.h;
  lastTimed_ = !untimed && !damage_.empty();
  // Most of the screen changed: one whole frame costs less than many clipped passes over it.
  const bool whole = !sameFrame || area * 10 > static_cast<long>(w) * h * 6;
  whole_ = false;
  rec.KeepAsShown();
  if (whole) {
    lastKind_ = FrameKind::Whole;
    damagedPixels_ = static_cast<long>(w) * h;
    target.BeginFrame(bg);
    rec.ReplayTargets(target);
    rec.ReplayFrame(target, nullptr);
    target.EndFrame();
    return;
  }
  // Pictures drawn into render targets are drawn again whatever the frame needs: their canvases
  // take them as drawn.
  if (damage_.empty()) {
    lastKind_ = FrameKind::Unchanged;
    damagedPixels_ = 0;
    if (rec.drewIntoTargets()) rec.ReplayTargets(target);
    return;
  }
  lastKind_ = FrameKind::Part;
  damagedPixels_ = area;
  target.BeginFrameOver();
  rec.ReplayTargets(target);
  for (const PixelRect& r : damage_) {
    target.SetClipRect(&r);
    ScreenQuad fill;
    const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    const float x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
    fill.corners = {Vector2{x0, y1}, Vector2{x1, y1}, Vector2{x1, y0}, Vector2{x0, y0}};
    fill.rasterWidth = r.w;
    fill.rasterHeight = r.h;
    target.DrawQuad(nullptr, fill, bg);
    rec.ReplayFrame(target, &r);
  }
  target.SetClipRect(nullptr);
  target.EndFrame();
}

void SceneRenderer::Walk(RenderBackend& target) {
  view_ = {static_cast<float>(target.width()), static_cast<float>(target.height())};
  drawn_ = 0;
  const Camera* camera = Camera::main();
  target.BeginFrame(camera ? camera->backgroundColor : Color{0.0f, 0.0f, 0.0f, 1.0f});
  for (RenderPass* pass : Passes()) pass->BeforeScene(target);
  if (!camera || !(camera->orthographicSize > 0.0f) || view_.x <= 0.0f || view_.y <= 0.0f) {
    for (RenderPass* pass : Passes()) pass->AfterScene(target);
    target.EndFrame();
    return;
  }

  Collect();
  for (Item& item : items_) {
    if (!item.sprite) continue;
    // Fully transparent sprites (a ball not yet served) and those off screen cost nothing.
    item.visible = item.sprite->color.a > 0.0f && PlaceSprite(*camera, *item.sprite, item.quad);
    if (item.visible) target.Prepare(item.sprite->sprite.get(), item.quad);
  }
  target.PrepareDone();
  for (const Item& item : items_) {
    if (!item.visible) continue;
    if (item.sprite) {
      target.DrawQuad(item.sprite->sprite.get(), item.quad, item.sprite->color);
      ++drawn_;
    } else {
      const bool timed = recorder_ && &target == recorder_.get() && item.particles->stepInterval > 0.0f;
      if (timed) recorder_->SetTimed(true);
      DrawParticles(target, *camera, *item.particles);
      if (timed) recorder_->SetTimed(false);
    }
  }
  for (RenderPass* pass : Passes()) pass->AfterScene(target);
  target.EndFrame();
}

bool SceneRenderer::PlaceSprite(const Camera& camera, const SpriteRenderer& r, ScreenQuad& q) const {
  return Place(camera, r.transform().LocalToWorld(), r.flipX, *r.sprite, view_, q);
}

bool SceneRenderer::PlaceAs(const SpriteRenderer& where, const Sprite& picture, Vector2 view, ScreenQuad& quad) {
  return PlaceAs(where.transform().LocalToWorld(), where.flipX, picture, view, quad);
}

bool SceneRenderer::PlaceAs(const Matrix34& localToWorld, bool flipX, const Sprite& picture, Vector2 view,
                            ScreenQuad& quad) {
  const Camera* camera = Camera::main();
  if (!camera || !(camera->orthographicSize > 0.0f) || !(view.x > 0.0f) || !(view.y > 0.0f)) return false;
  return Place(*camera, localToWorld, flipX, picture, view, quad);
}

bool SceneRenderer::Place(const Camera& camera, const Matrix34& m, bool flipX, const Sprite& sprite, Vector2 view,
                          ScreenQuad& q) {
  const Vector2 size = sprite.worldSize();
  float x0 = -sprite.pivot.x * size.x, x1 = x0 + size.x;
  const float y0 = -sprite.pivot.y * size.y, y1 = y0 + size.y;
  if (flipX) {
    x0 = -x0;
    x1 = -x1;
  }
  const Projection project{camera.transform().position(), camera.PixelsPerUnit(view.y), view};
  q.corners = {project(m.MultiplyPoint({x0, y0, 0})), project(m.MultiplyPoint({x1, y0, 0})),
               project(m.MultiplyPoint({x1, y1, 0})), project(m.MultiplyPoint({x0, y1, 0}))};
  return Finish(q, view);
}

void SceneRenderer::DrawParticles(RenderBackend& target, const Camera& camera, const ParticleSystem& ps) {
  const Sprite* sprite = ps.sprite.get();
  float aspect = 1.0f;
  if (sprite && sprite->worldSize().y > 0.0f) aspect = sprite->worldSize().x / sprite->worldSize().y;
  const Projection project{camera.transform().position(), camera.PixelsPerUnit(view_.y), view_};
  const auto& particles = ps.particles();
  const int count = ps.particleCount();
  for (int i = 0; i < count; ++i) {
    const ParticleSystem::Particle& p = particles[static_cast<size_t>(i)];
    const float hh = p.size * 0.5f, hw = hh * aspect;
    ScreenQuad q;
    q.corners = {project(p.position + Vector3{-hw, -hh, 0}), project(p.position + Vector3{hw, -hh, 0}),
                 project(p.position + Vector3{hw, hh, 0}), project(p.position + Vector3{-hw, hh, 0})};
    if (!Finish(q, view_)) continue;
    target.DrawQuad(sprite, q, p.color);
    ++drawn_;
  }
}

}  // namespace tt
