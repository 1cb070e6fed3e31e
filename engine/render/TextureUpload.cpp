#include "engine/render/TextureUpload.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerThread.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Transform.h"

namespace tt {
namespace {

// Stands in for the target while the staged scene is walked: draws nothing, takes down every
// picture that a real target would have to make a texture for, at the size it would make it.
class PictureRecorder : public RenderBackend {
 public:
  struct Want {
    std::shared_ptr<const Sprite::Data> data;
    int width, height;
  };
  PictureRecorder(int width, int height, int maxTexture) : width_(width), height_(height), max_(maxTexture) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  void BeginFrame(Color) override {}
  void EndFrame() override {}
  void DrawQuad(const Sprite* sprite, const ScreenQuad& quad, Color color) override {
    // A quad tinted fully transparent is never drawn, so never needs its texture.
    if (std::lround(std::clamp(color.a, 0.0f, 1.0f) * 255.0f) == 0) return;
    Add(sprite, quad.rasterWidth, quad.rasterHeight);
  }
  void DrawMesh(const Sprite* sprite, int rasterWidth, int rasterHeight, const MeshVertex* vertices, int vertexCount,
                const int* indices, int indexCount, Color) override {
    if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0) return;
    Add(sprite, rasterWidth, rasterHeight);
  }
  // Drawing into a canvas's texture: the texture itself is needed, and what is drawn into it.
  bool BeginRenderTarget(const Sprite& target, Color) override {
    Add(&target, 1, 1);
    return true;
  }
  std::vector<Want> wants;

 private:
  void Add(const Sprite* sprite, int w, int h) {
    if (!sprite || sprite->isSolid() || !sprite->data()) return;
    const Sprite::Data& d = *sprite->data();
    const bool vector = d.kind == Sprite::Data::Kind::Vector;
    if (vector) {
      w = std::clamp(w, 1, max_);
      h = std::clamp(h, 1, max_);
    } else {
      w = h = 0;  // one texture whatever the size
    }
    for (const Want& x : wants)
      if (x.data->id == d.id && x.width == w && x.height == h) return;
    wants.push_back({sprite->sharedData(), w, h});
  }
  int width_, height_, max_;
};

int WorkerCount() {
  // Leave the main thread its core: the running scene keeps drawing meanwhile.
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(cores) - 1, 1, 4);
}

}  // namespace

TextureUpload& TextureUpload::Get() {
  // Never destroyed: a worker may still be finishing a raster when the process exits.
  static auto* queue = new TextureUpload();
  return *queue;
}

void TextureUpload::Drop(Job& j) {
  if (j.made.valid()) leftovers_.push_back({j.data, std::move(j.made)});
  render_detail::ReleasePicture(j.raster);
  if (j.texture) SDL_DestroyTexture(j.texture);
  j.texture = nullptr;
  j.started = false;
  j.rowsCopied = 0;
}

void TextureUpload::Cancel() {
  for (Job& j : jobs_) Drop(j);
  jobs_.clear();
  nextToStart_ = 0;
  running_ = 0;
  finished_ = 0;
  pixelsTotal_ = pixelsDone_ = 0.0;
  share_ = 0.0f;
  scene_ = nullptr;
  target_ = nullptr;
  phase_ = Phase::Idle;
}

void TextureUpload::TargetGone(const SdlRenderBackend* target) {
  // Its textures go with it, the ones half filled here too, while its renderer is still there.
  if (target && target == target_) Cancel();
  if (target && target == aheadTarget_) {
    for (Ahead& a : ahead_) Drop(a.job);  // made again, from the start, on the next target
    aheadTarget_ = nullptr;
  }
}

void TextureUpload::MakeAhead(const SpriteRenderer& where, const std::shared_ptr<Sprite>& picture) {
  if (!picture || !picture->isVector() || !picture->data()) return;
  if (!installed_) {
    SceneRenderer::AddPass(this);
    installed_ = true;
  }
  const uint64_t id = picture->data()->id;
  for (const Ahead& a : ahead_)
    if (a.job.data->id == id) return;
  Ahead a;
  a.job.data = picture->sharedData();
  a.job.vector = true;
  a.job.ahead = true;
  a.localToWorld = where.transform().LocalToWorld();
  a.flipX = where.flipX;
  a.picture = picture;
  ahead_.push_back(std::move(a));
}

render_detail::PreparedPicture TextureUpload::TakeAhead(uint64_t spriteId, int width, int height) {
  for (auto it = ahead_.begin(); it != ahead_.end(); ++it) {
    Job& j = it->job;
    if (j.data->id != spriteId || !j.started || j.width != width || j.height != height) continue;
    Ready r = j.raster;
    j.raster = Ready{};
    if (!r.surface && j.made.valid()) r = j.made.get();
    Ahead taken = std::move(*it);
    ahead_.erase(it);
    Drop(taken.job);
    return r;
  }
  return {};
}

void TextureUpload::ForgetSprite(uint64_t spriteId) {
  // Taken out before they are let go of: the last reference to a picture may go with them.
  std::vector<Ahead> gone;
  for (auto it = ahead_.begin(); it != ahead_.end();) {
    if (it->job.data->id == spriteId) {
      Drop(it->job);
      gone.push_back(std::move(*it));
      it = ahead_.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

// A raster made into a texture's pixels on a worker thread. In bands on several threads for a
// staged scene (its first frame waits for it); whole on one thread for work ahead of need.
render_detail::PreparedPicture MakeRaster(const Sprite::Data* raw, int w, int h, uint32_t opaqueFormat, bool inBands) {
  SdlThreadState sdlState;
  render_detail::PreparedPicture r = render_detail::PreparePicture(raw->Rasterise(w, h, inBands));
  // One picture's worth of pixels on its way: converted again only for a target whose format
  // cannot take them as they are (never the software or the OpenGL window).
  if (r.surface && render_detail::DirectTextureFormat(r, opaqueFormat) == 0) {
    if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(r.surface, opaqueFormat, 0)) {
      render_detail::ReleasePicture(r);
      r.surface = converted;
    }
  }
  return r;
}

}  // namespace

void TextureUpload::PumpAhead(SdlRenderBackend& target) {
  using namespace std::chrono_literals;
  for (auto it = leftovers_.begin(); it != leftovers_.end();) {
    if (it->made.wait_for(0s) != std::future_status::ready) {
      ++it;
      continue;
    }
    Ready r = it->made.get();
    render_detail::ReleasePicture(r);
    it = leftovers_.erase(it);
  }
  if (ahead_.empty()) return;
  if (aheadTarget_ != &target) {
    for (Ahead& a : ahead_) Drop(a.job);
    aheadTarget_ = &target;
  }
  long budget = kPixelsPerFrame;
  while (!ahead_.empty() && budget > 0) {
    Job& j = ahead_.front().job;
    if (!j.started) {
      const Ahead& a = ahead_.front();
      ScreenQuad quad;
      const Vector2 view{static_cast<float>(target.width()), static_cast<float>(target.height())};
      const bool placed = SceneRenderer::PlaceAs(a.localToWorld, a.flipX, *a.picture, view, quad);
      j.width = std::clamp(quad.rasterWidth, 1, target.maxTextureSize());
      j.height = std::clamp(quad.rasterHeight, 1, target.maxTextureSize());
      if (!placed || target.HasTexture(*j.data, j.width, j.height)) {
        EraseFirstAhead();
        continue;
      }
      const Sprite::Data* raw = j.data.get();
      const int w = j.width, h = j.height;
      const uint32_t opaqueFormat = target.RasterFormat(true);
      j.made = std::async(std::launch::async, [raw, w, h, opaqueFormat] { return MakeRaster(raw, w, h, opaqueFormat, false); });
      j.started = true;
      return;  // one at a time: the next starts once this one is a texture
    }
    if (!j.raster.surface) {
      if (j.made.wait_for(0s) != std::future_status::ready) return;
      j.raster = j.made.get();
      if (!j.raster.surface) {  // its first draw tries again and says why
        EraseFirstAhead();
        continue;
      }
    }
    bool ok = true;
    if (!CopyRows(target, j, budget, ok)) return;
    render_detail::ReleasePicture(j.raster);
    EraseFirstAhead();
  }
}

void TextureUpload::EraseFirstAhead() {
  // Out of the list before it is let go of: the last reference to a picture may go with it, and
  // the picture going tells this queue (ForgetSprite) while the list must be whole.
  Ahead first = std::move(ahead_.front());
  ahead_.erase(ahead_.begin());
  Drop(first.job);
}

bool TextureUpload::Finish(Scene& staged, float& share) {
  const bool wasInstalled = installed_;
  if (!installed_) {
    SceneRenderer::AddPass(this);
    installed_ = true;
  }
  if (phase_ == Phase::Idle || scene_ != &staged) {
    Cancel();
    stats_ = Stats{};
    share = 0.0f;
    // Installed before and not drawn in this frame: this host does not draw every frame.
    if (wasInstalled && lastDrawnFrame_ != Time::frameCount) return true;
    scene_ = &staged;
    phase_ = Phase::Record;
    return false;
  }
  if (phase_ == Phase::Done) {
    jobs_.clear();
    scene_ = nullptr;
    target_ = nullptr;
    phase_ = Phase::Idle;
    share = 1.0f;
    return true;
  }
  if (lastDrawnFrame_ != Time::frameCount) {
    // Drawing stopped (a minimised window): the scene's first frame makes what it needs itself.
    Cancel();
    share = 1.0f;
    return true;
  }
  share = share_;
  return false;
}

void TextureUpload::AfterScene(RenderBackend& drawn) {
  if (inside_) return;
  auto* target = dynamic_cast<SdlRenderBackend*>(&drawn.drawingTarget());
  if (!target) return;
  lastDrawnFrame_ = Time::frameCount;
  // Pictures asked for ahead wait while a staged scene's are made: its first frame needs them first.
  if (phase_ == Phase::Idle) {
    PumpAhead(*target);
    return;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point t0 = Clock::now();
  auto ms = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
  if (phase_ == Phase::Record || (phase_ == Phase::Upload && target != target_)) {
    Record(*target);
    stats_.longestRecordMs = std::max(stats_.longestRecordMs, ms());
    return;  // the walk has had this frame; uploads start in the next
  }
  if (phase_ == Phase::Upload) {
    Pump(*target);
    stats_.longestPumpMs = std::max(stats_.longestPumpMs, ms());
  }
}

void TextureUpload::Record(SdlRenderBackend& target) {
  const Scene* scene = scene_;
  const Stats kept = stats_;
  Cancel();
  stats_ = kept;
  PictureRecorder recorder(target.width(), target.height(), target.maxTextureSize());
  SceneRenderer walk;
  inside_ = true;
  const bool shown = SceneManager::Instance().WhileStagedShown(scene, [&] { walk.Render(recorder); });
  inside_ = false;
  if (!shown) {
    Cancel();
    return;
  }
  scene_ = scene;
  target_ = &target;
  opaqueFormat_ = target.RasterFormat(true);
  for (PictureRecorder::Want& w : recorder.wants) {
    const bool vector = w.data->kind == Sprite::Data::Kind::Vector;
    if (target.HasTexture(*w.data, w.width, w.height)) continue;
    Job job;
    job.data = std::move(w.data);
    job.width = w.width;
    job.height = w.height;
    job.vector = vector;
    // Every job counts for at least a pixel, so a canvas's texture (nothing copied) moves the share.
    const SDL_Surface* bitmap = job.data->surface;
    job.pixels = std::max(1.0, vector   ? static_cast<double>(w.width) * w.height
                               : bitmap ? static_cast<double>(bitmap->w) * bitmap->h
                                        : 1.0);
    pixelsTotal_ += job.pixels;
    jobs_.push_back(std::move(job));
  }
  stats_.pictures = static_cast<long>(jobs_.size());
  phase_ = jobs_.empty() ? Phase::Done : Phase::Upload;
  share_ = jobs_.empty() ? 1.0f : 0.0f;
  StartWorkers();
}

void TextureUpload::StartWorkers() {
  static const int kWorkers = WorkerCount();
  while (running_ < kWorkers && nextToStart_ < jobs_.size()) {
    Job& j = jobs_[nextToStart_++];
    if (!j.vector) continue;
    // The job keeps the picture alive; the worker only borrows it.
    const Sprite::Data* raw = j.data.get();
    const int w = j.width, h = j.height;
    const uint32_t opaqueFormat = opaqueFormat_;
    j.made = std::async(std::launch::async, [raw, w, h, opaqueFormat] { return MakeRaster(raw, w, h, opaqueFormat, true); });
    j.started = true;
    ++running_;
  }
}

bool TextureUpload::CopyRows(SdlRenderBackend& target, Job& j, long& budget, bool& ok) {
  SDL_Surface* s = j.raster.surface;
  if (!j.texture) {
    uint32_t format = render_detail::DirectTextureFormat(j.raster, j.ahead ? target.RasterFormat(true) : opaqueFormat_);
    if (format == 0) format = s->format->format;
    j.texture = SDL_CreateTexture(target.renderer(), format, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    if (!j.texture) {
      ok = false;
      return true;
    }
  }
  const int rows = std::min(s->h - j.rowsCopied, static_cast<int>(std::max<long>(1, budget / std::max(1, s->w))));
  const SDL_Rect band{0, j.rowsCopied, s->w, rows};
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  const int failed = SDL_UpdateTexture(j.texture, &band, static_cast<const Uint8*>(s->pixels) +
                                                            static_cast<ptrdiff_t>(j.rowsCopied) * s->pitch,
                                       s->pitch);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  j.rowsCopied += rows;
  budget -= static_cast<long>(rows) * s->w;
  // In the job's own pixels (its raster may be a little larger than asked, keeping its aspect).
  const double part = static_cast<double>(rows) / s->h * j.pixels;
  j.counted += part;
  if (!j.ahead) pixelsDone_ += part;
  if (failed != 0) {
    SDL_DestroyTexture(j.texture);
    j.texture = nullptr;
    ok = false;
    return true;
  }
  if (j.rowsCopied < s->h) return false;
  ok = target.AdoptTexture(*j.data, j.width, j.height, j.texture, j.raster.coverage, j.ahead);
  j.texture = nullptr;  // the target's now
  return true;
}

void TextureUpload::Pump(SdlRenderBackend& target) {
  using namespace std::chrono_literals;
  int uploads = 0;
  long budget = kPixelsPerFrame;
  for (Job& j : jobs_) {
    if (j.done) continue;
    if (uploads >= kUploadsPerFrame || budget <= 0) break;
    bool ok = true, finished = false;
    if (j.vector) {
      if (!j.raster.surface) {
        if (!j.started || j.made.wait_for(0s) != std::future_status::ready) continue;
        j.raster = j.made.get();
        --running_;
        if (j.raster.surface) ++stats_.rasterisedOnWorkers;
      }
      if (!j.raster.surface)
        ok = false, finished = true;
      else
        finished = CopyRows(target, j, budget, ok);
      if (!finished) break;  // the frame's share is spent on this one
      render_detail::ReleasePicture(j.raster);
    } else {
      // Made whole (text runs are small). A canvas's texture copies nothing: its drawing fills it.
      const Sprite::Data& d = *j.data;
      const long size = d.surface ? static_cast<long>(d.surface->w) * d.surface->h : 0;
      if (uploads > 0 && size > budget) break;
      ok = target.MakeTexture(d);
      budget -= size;
      finished = true;
    }
    pixelsDone_ += std::max(0.0, j.pixels - j.counted);  // what is left of it, made or given up
    j.done = true;
    j.data.reset();
    ++finished_;
    ++uploads;
    ++(ok ? stats_.uploads : stats_.failed);
  }
  StartWorkers();
  if (uploads > 0 || budget < kPixelsPerFrame) ++stats_.framesUploading;
  stats_.mostUploadsInAFrame = std::max(stats_.mostUploadsInAFrame, uploads);
  stats_.mostPixelsInAFrame = std::max(stats_.mostPixelsInAFrame, kPixelsPerFrame - budget);
  const bool all = finished_ == static_cast<long>(jobs_.size());
  share_ = std::max(share_, all ? 1.0f : static_cast<float>(std::min(0.99, pixelsDone_ / pixelsTotal_)));
  if (all) phase_ = Phase::Done;
}

}  // namespace tt
