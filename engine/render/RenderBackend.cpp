#include "engine/render/RenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <string_view>
#include <system_error>

#include "engine/render/ColorFilter.h"
#include "engine/render/PngFile.h"
#include "engine/render/PreparedPicture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureUpload.h"
#include "engine/core/WorkerThread.h"

namespace tt {
namespace {

// Unused rasters and sprites are released after this many frames drawn, so resizing a window or
// dropping a scene does not keep every size ever drawn. Four seconds at 60 Hz: the phone's pictures
// (its wallpaper alone is as big as a level's background) are not drawn in a run once the phone has
// closed, and kept for ten seconds and more they stacked on the next level's at every stage. A
// frame that changes nothing draws nothing and counts for nothing, so a phone waiting for the
// player keeps its pictures however long it waits.
constexpr uint64_t kStaleFrames = 240;
constexpr uint64_t kSweepEvery = 60;
// A scratch picture for scaling (a run's zoom uses one every frame) is let go a second after its
// last use: the open phone over a held run needs none.
constexpr uint64_t kScratchStaleFrames = 60;

Uint8 Channel(float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

namespace {

using Prepared = render_detail::PreparedPicture;

// Rasters being made on worker threads. The entry keeps the picture alive until its raster is
// taken; the worker only borrows it, so the picture is never released off the main thread.
struct PendingRaster {
  std::shared_ptr<const Sprite::Data> data;
  int width, height;
  std::future<Prepared> made;
};

std::vector<PendingRaster>& Pending() {
  // Never destroyed: a worker may still be finishing when the process exits.
  static auto* pending = new std::vector<PendingRaster>();
  return *pending;
}

// The raster made ahead for this picture and size (waiting for it if need be), or an empty one.
Prepared TakePrefetched(uint64_t id, int w, int h) {
  auto& pending = Pending();
  for (auto it = pending.begin(); it != pending.end(); ++it)
    if (it->data->id == id && it->width == w && it->height == h) {
      Prepared p = it->made.get();
      pending.erase(it);
      return p;
    }
  return {};
}

// Rasters asked for but not drawn after all (the sprite was switched off meanwhile).
void DropPrefetched() {
  for (PendingRaster& p : Pending()) {
    Prepared made = p.made.get();
    render_detail::ReleasePicture(made);
  }
  Pending().clear();
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface)
    : renderer_(renderer), window_(window), surface_(surface) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    const int limit = std::min(info.max_texture_width > 0 ? info.max_texture_width : 4096,
                               info.max_texture_height > 0 ? info.max_texture_height : 4096);
    maxTextureSize_ = std::min(limit, 4096);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // SDL's software renderer draws into the window's own image: opaque pictures are kept in its
  // format. Elsewhere textures stay as they are made.
  software_ = window_ && std::string_view(rendererName()) == "software";
  if (software_) opaqueFormat_ = SDL_GetWindowPixelFormat(window_);
}

bool SdlRenderBackend::WindowWantsSoftware() {
  static const bool software = [] {
    // Whoever names a driver (SDL_RENDER_DRIVER) gets it.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
#ifdef __linux__
    // Without a graphics device OpenGL is a software rasteriser too, and a costly one for a 2D
    // picture: a pool of threads, shaders compiled at run time, and a copy of every frame to the
    // display. SDL's own renderer draws straight into the window's shared-memory image instead.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
    }
    return !std::filesystem::exists("/dev/nvidia0", ec);
#else
    return false;
#endif
  }();
  return software;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::ForWindow(SDL_Window* window, bool vsync,
                                                              std::string* error) {
  const Uint32 sync = vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u;
  SDL_Renderer* r = nullptr;
  if (WindowWantsSoftware()) {
    // The window's image in shared memory, not a texture drawn by OpenGL (unless the user asks).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | sync);
  if (!r) r = SDL_CreateRenderer(window, -1, 0);
  if (!r) {
    if (error) *error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(r, window, nullptr));
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::Offscreen(int width, int height, std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error) *error = "off-screen target needs a positive size";
    return nullptr;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    if (error) *error = std::string("cannot create an off-screen surface: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    if (error) *error = std::string("cannot create the software renderer: ") + SDL_GetError();
    SDL_FreeSurface(s);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(r, nullptr, s));
}

SdlRenderBackend::~SdlRenderBackend() {
  TextureUpload::Get().TargetGone(this);
  ForgetAllTextures();
  SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

int SdlRenderBackend::width() const {
  if (surface_) return surface_->w;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderBackend::height() const {
  if (surface_) return surface_->h;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

bool SdlRenderBackend::KeepsFrame() const {
  return (surface_ != nullptr || software_) && !ColorFilter::Frame().active();
}

void SdlRenderBackend::BeginFrameOver() {
  ++frame_;
  cost_ = FrameCost{};
  clearPending_ = false;
}

bool SdlRenderBackend::Settled(const Sprite& sprite, int rasterWidth, int rasterHeight) const {
  const Sprite::Data* data = sprite.data();
  if (!data || data->kind == Sprite::Data::Kind::Solid || data->kind == Sprite::Data::Kind::Target) return true;
  auto it = textures_.find(data->id);
  if (it == textures_.end()) return false;
  if (data->kind == Sprite::Data::Kind::Bitmap) return it->second.rasters[0].texture != nullptr;
  const int w = std::clamp(rasterWidth, 1, maxTextureSize_), h = std::clamp(rasterHeight, 1, maxTextureSize_);
  for (const Raster& r : it->second.rasters)
    if (r.texture && r.width == w && r.height == h) return true;
  return false;
}

void SdlRenderBackend::BeginFrame(Color bg) {
  ++frame_;
  cost_ = FrameCost{};
  // Cleared by the first drawing, unless that is an opaque picture over the whole frame (a level's
  // background): filling half a million pixels that are all painted over next is wasted.
  clearPending_ = true;
  clearColor_ = bg;
}

void SdlRenderBackend::FlushClear() {
  if (!clearPending_) return;
  clearPending_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Channel(clearColor_.r), Channel(clearColor_.g), Channel(clearColor_.b),
                         Channel(clearColor_.a));
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

namespace {

// Screen area of a piece, for the cost figures.
double Area(const render_detail::QuadPiece& p) {
  return std::fabs(static_cast<double>(p.x1 - p.x0) * static_cast<double>(p.y1 - p.y0));
}

bool Whole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

struct QuadPieceBounds {
  float left, top, right, bottom;
};

QuadPieceBounds BoundsOf(const render_detail::QuadPiece& p) {
  return {std::min(p.x0, p.x1), std::min(p.y0, p.y1), std::max(p.x0, p.x1), std::max(p.y0, p.y1)};
}

}  // namespace

void SdlRenderBackend::DrawQuad(const Sprite* sprite, const ScreenQuad& quad, Color color) {
  // Nothing to see: a quad tinted fully transparent (a ball not yet served) costs nothing.
  const SDL_Color c{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
  if (c.a == 0) return;
  const auto& q = quad.corners;

  if (!sprite || sprite->isSolid()) {
    FlushClear();
    const bool opaque = c.a == 255;
    SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_Vertex v[4];
    for (size_t i = 0; i < 4; ++i) v[i] = SDL_Vertex{{q[i].x, q[i].y}, c, {0.0f, 0.0f}};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, kIndices, 6);
    const double area = 0.5 * std::fabs(static_cast<double>((q[1].x - q[0].x) * (q[3].y - q[0].y) -
                                                            (q[3].x - q[0].x) * (q[1].y - q[0].y))) +
                        0.5 * std::fabs(static_cast<double>((q[2].x - q[1].x) * (q[3].y - q[1].y) -
                                                            (q[3].x - q[1].x) * (q[2].y - q[1].y)));
    (opaque ? cost_.opaquePixels : cost_.blendedPixels) += area;
    return;
  }

  Raster* raster = TextureFor(*sprite->data(), quad.rasterWidth, quad.rasterHeight);
  if (!raster || !raster->texture) {  // a picture that cannot be drawn must not turn into a flat block
    provisional_ = true;
    return;
  }

  // Placed texel on pixel (the scene renderer puts unrotated pictures on whole pixels at their
  // raster size), filtering could only blur.
  const bool axisAligned = render_detail::AxisAligned(q);
  const bool exact = axisAligned && Whole(q[0].x) && Whole(q[0].y) && Whole(q[2].x) && Whole(q[2].y) &&
                     std::fabs(std::fabs(q[1].x - q[0].x) - static_cast<float>(raster->coverage.width())) < 1e-3f &&
                     std::fabs(std::fabs(q[0].y - q[3].y) - static_cast<float>(raster->coverage.height())) < 1e-3f;
  SetFiltering(*raster, exact);
  const bool solidTint = c.a == 255;
  pieces_.clear();
  const Vector2 view = drawingToTarget_ ? targetSize_
                                         : Vector2{static_cast<float>(width()), static_cast<float>(height())};
  // Placed texel on pixel, a picture is cut where it is opaque, see-through or empty, and each part
  // is copied texel for texel (see DrawPieces). A picture turned upside down is drawn whole (see
  // below); mirrored left to right it is cut.
  if (exact && q[3].y < q[0].y && render_detail::SplitByCoverage(raster->coverage, q, view, false, pieces_)) {
    // Opaque parts cover what is under them whatever the blending, so they are copied; a tint
    // that is itself see-through makes every part blend.
    if (!solidTint)
      for (auto& p : pieces_) p.opaque = false;
    if (clearPending_ && !drawingToTarget_ && !clipped_ && pieces_.size() == 1 && pieces_[0].opaque) {
      const QuadPieceBounds b = BoundsOf(pieces_[0]);
      if (b.left <= 0.0f && b.top <= 0.0f && b.right >= view.x && b.bottom >= view.y) clearPending_ = false;
    }
    FlushClear();
    DrawPieces(*raster, pieces_, true, c);
    DrawPieces(*raster, pieces_, false, c);
    return;
  }

  if (raster->coverage.allEmpty()) return;
  const bool opaque = solidTint && raster->coverage.allOpaque();
  if (axisAligned) {
    // Scaled, mirrored or not: a rectangle copy, on every target alike. Cut into parts, a scaled
    // picture would have each part's scaling rounded on its own by a software target, so the parts
    // would not meet texel for texel; as two triangles, each would have its texture mapped on its
    // own, and a big picture would tear along their diagonal.
    const float left = std::min(q[0].x, q[1].x), right = std::max(q[0].x, q[1].x);
    const float top = std::min(q[0].y, q[3].y), bottom = std::max(q[0].y, q[3].y);
    const render_detail::QuadPiece whole{left, top, right, bottom, 0.0f, 0.0f, 1.0f, 1.0f, opaque};
    if (opaque && clearPending_ && !drawingToTarget_ && !clipped_ && left <= 0.0f && top <= 0.0f &&
        right >= view.x && bottom >= view.y)
      clearPending_ = false;
    FlushClear();
    SDL_Rect at;
    if (AtSizeRect(*sprite->data(), quad, at)) {
      if (SDL_Texture* scaled = ScaledCopy(*raster, at.w, at.h)) {
        // Blended even where the target was cleared opaque: drawing blended into it leaves some
        // of its texels a step short of opaque, and a copy would lose what shows through them.
        SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(scaled, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(scaled, c.a);
        SDL_RenderCopy(renderer_, scaled, nullptr, &at);
        cost_.blendedPixels += static_cast<double>(at.w) * at.h;
        ++cost_.unfilteredDraws;
        return;
      }
    }
    const bool mirrored = q[0].x > q[1].x || q[3].y > q[0].y;
    if (!mirrored && DrawTrimmed(*raster, whole, c, view)) return;
    const SDL_FRect dst{left, top, right - left, bottom - top};
    const int flip = (q[0].x > q[1].x ? SDL_FLIP_HORIZONTAL : 0) | (q[3].y > q[0].y ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureBlendMode(raster->texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(raster->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(raster->texture, c.a);
    // Unmirrored, a plain copy: SDL's software renderer makes every turned or mirrored copy through a
    // scratch picture of its own. Where it would scale a blended copy (or one reaching past the
    // frame) through a fresh scratch picture, the scaling is done here into a kept one.
    const SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    const SDL_Rect all{0, 0, raster->coverage.width(), raster->coverage.height()};
    SDL_Texture* scaled = flip == 0 && !clipped_ && (to.w != all.w || to.h != all.h) && all.w > 0 && all.h > 0
                              ? ScaleIntoScratch(raster->texture, all, to.w, to.h)
                              : nullptr;
    if (scaled) {
      const SDL_Rect part{0, 0, to.w, to.h};
      SDL_SetTextureBlendMode(scaled, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(scaled, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(scaled, c.a);
      SDL_RenderCopy(renderer_, scaled, &part, &to);
      SDL_SetTextureColorMod(scaled, 255, 255, 255);
      SDL_SetTextureAlphaMod(scaled, 255);
    } else if (flip == 0)
      SDL_RenderCopyF(renderer_, raster->texture, nullptr, &dst);
    else
      SDL_RenderCopyExF(renderer_, raster->texture, nullptr, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(raster->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(raster->texture, 255);
    (opaque ? cost_.opaquePixels : cost_.blendedPixels) += static_cast<double>(dst.w) * dst.h;
    ++(raster->unfiltered ? cost_.unfilteredDraws : cost_.filteredDraws);
    return;
  }

  // Rotated: one quad over the whole picture, blended unless it covers.
  FlushClear();
  static constexpr float kU[4] = {0, 1, 1, 0};
  static constexpr float kV[4] = {1, 1, 0, 0};
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_Vertex v[4];
  for (size_t i = 0; i < 4; ++i) v[i] = SDL_Vertex{{q[i].x, q[i].y}, c, {kU[i], kV[i]}};
  SDL_SetTextureBlendMode(raster->texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  (opaque ? cost_.opaquePixels : cost_.blendedPixels) += static_cast<double>(quad.rasterWidth) * quad.rasterHeight;
  ++cost_.filteredDraws;
  // SDL turns a two-triangle quad that lies square to the target into a plain copy and loses a
  // quarter or half turn of its picture; one triangle at a time is drawn as given.
  SDL_RenderGeometry(renderer_, raster->texture, v, 4, kIndices, 3);
  SDL_RenderGeometry(renderer_, raster->texture, v, 4, kIndices + 3, 3);
}

namespace {

// The texels [t0, t1) of a picture `texels` wide spread from screen `from` to `to`, cut down to
// what lies within [0, limit) and a little beyond, at texel edges that fall within a hundredth of
// a pixel of a whole pixel: a copy of that part lands where the whole one would have put it.
struct Span {
  int t0, t1;
  float s0, s1;
};

Span Trim(double from, double to, int texels, double limit) {
  const double k = (to - from) / texels;
  auto whole = [&](int t) {
    const double x = from + t * k;
    return std::fabs(x - std::round(x)) < 0.01;
  };
  constexpr double kMargin = 2.0;  // the filter's reach, so the cut edge is never seen
  int a = std::clamp(static_cast<int>(std::floor((-kMargin - from) / k)), 0, texels);
  while (a > 0 && !whole(a)) --a;
  int b = std::clamp(static_cast<int>(std::ceil((limit + kMargin - from) / k)), 0, texels);
  while (b < texels && !whole(b)) ++b;
  return {a, b, static_cast<float>(std::round(from + a * k)), static_cast<float>(std::round(from + b * k))};
}

}  // namespace

bool SdlRenderBackend::DrawTrimmed(Raster& raster, const render_detail::QuadPiece& p, const SDL_Color& c,
                                   Vector2 view) {
  // A scaled copy that reaches past the target's edges is scaled whole into a scratch picture by
  // SDL's software renderer and then clipped: a level's background zoomed by the camera is three
  // times the window. Only the part on screen is handed over, cut where texels meet whole pixels.
  if (!(p.x1 > p.x0) || !(p.y1 > p.y0) || p.u0 != 0.0f || p.v0 != 0.0f || p.u1 != 1.0f || p.v1 != 1.0f)
    return false;
  if (p.x0 >= 0.0f && p.y0 >= 0.0f && p.x1 <= view.x && p.y1 <= view.y) return false;  // all on screen
  const int tw = raster.coverage.width(), th = raster.coverage.height();
  if (tw <= 0 || th <= 0 || !Whole(p.x0) || !Whole(p.y0) || !Whole(p.x1) || !Whole(p.y1)) return false;
  const Span x = Trim(p.x0, p.x1, tw, view.x), y = Trim(p.y0, p.y1, th, view.y);
  if (x.t1 <= x.t0 || y.t1 <= y.t0) return true;  // nothing of it on screen
  const SDL_Rect src{x.t0, y.t0, x.t1 - x.t0, y.t1 - y.t0};
  const SDL_FRect dst{x.s0, y.s0, x.s1 - x.s0, y.s1 - y.s0};
  const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
  SDL_Texture* scaled = (at.w != src.w || at.h != src.h) ? ScaleIntoScratch(raster.texture, src, at.w, at.h) : nullptr;
  SDL_Texture* from = scaled ? scaled : raster.texture;
  SDL_SetTextureBlendMode(from, p.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(from, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(from, c.a);
  if (scaled) {
    const SDL_Rect part{0, 0, at.w, at.h};
    SDL_RenderCopy(renderer_, scaled, &part, &at);
  } else {
    SDL_RenderCopyF(renderer_, raster.texture, &src, &dst);
  }
  SDL_SetTextureColorMod(from, 255, 255, 255);
  SDL_SetTextureAlphaMod(from, 255);
  const double visible = std::max(0.0, std::min<double>(dst.x + dst.w, view.x) - std::max<double>(dst.x, 0.0)) *
                         std::max(0.0, std::min<double>(dst.y + dst.h, view.y) - std::max<double>(dst.y, 0.0));
  (p.opaque ? cost_.opaquePixels : cost_.blendedPixels) += visible;
  ++cost_.filteredDraws;
  return true;
}

void SdlRenderBackend::DrawPieces(Raster& raster, const std::vector<render_detail::QuadPiece>& pieces,
                                  bool opaque, const SDL_Color& c) {
  // Each part is a copy of whole texels onto as many whole pixels, with integer rectangles: handed
  // over as triangles, a software target would turn them back into copies with rectangles of its
  // own rounding, shifting some parts a pixel against their neighbours.
  const double texW = raster.coverage.width(), texH = raster.coverage.height();
  double area = 0.0;
  bool any = false;
  for (const auto& p : pieces) {
    if (p.opaque != opaque) continue;
    if (!any) {
      SDL_SetTextureBlendMode(raster.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(raster.texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(raster.texture, c.a);
      any = true;
    }
    const int sx0 = static_cast<int>(std::lround(std::min(p.u0, p.u1) * texW));
    const int sx1 = static_cast<int>(std::lround(std::max(p.u0, p.u1) * texW));
    const int sy0 = static_cast<int>(std::lround(std::min(p.v0, p.v1) * texH));
    const int sy1 = static_cast<int>(std::lround(std::max(p.v0, p.v1) * texH));
    const QuadPieceBounds b = BoundsOf(p);
    const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    const SDL_Rect dst{static_cast<int>(std::lround(b.left)), static_cast<int>(std::lround(b.top)),
                       static_cast<int>(std::lround(b.right - b.left)), static_cast<int>(std::lround(b.bottom - b.top))};
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
    const bool flipX = (p.x1 - p.x0) * (p.u1 - p.u0) < 0.0f, flipY = (p.y1 - p.y0) * (p.v1 - p.v0) < 0.0f;
    if (flipX || flipY)
      SDL_RenderCopyEx(renderer_, raster.texture, &src, &dst, 0.0, nullptr,
                       static_cast<SDL_RendererFlip>((flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0)));
    else
      SDL_RenderCopy(renderer_, raster.texture, &src, &dst);
    area += Area(p);
  }
  if (!any) return;
  SDL_SetTextureColorMod(raster.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(raster.texture, 255);
  (opaque ? cost_.opaquePixels : cost_.blendedPixels) += area;
  ++(raster.unfiltered ? cost_.unfilteredDraws : cost_.filteredDraws);
}

void SdlRenderBackend::SetFiltering(Raster& raster, bool unfiltered) {
  if (raster.unfiltered == unfiltered) return;
  // Some renderers apply a texture's scale mode at once, also to draws still queued.
  SDL_RenderFlush(renderer_);
  SDL_SetTextureScaleMode(raster.texture, unfiltered ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  raster.unfiltered = unfiltered;
}

void SdlRenderBackend::DrawMesh(const Sprite* sprite, int rasterWidth, int rasterHeight,
                                const MeshVertex* vertices, int vertexCount, const int* indices,
                                int indexCount, Color color) {
  if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0) return;
  FlushClear();
  SDL_Texture* texture = nullptr;
  if (sprite && !sprite->isSolid()) {
    Raster* raster = TextureFor(*sprite->data(), rasterWidth, rasterHeight);
    if (!raster || !raster->texture) {
      provisional_ = true;
      return;
    }
    texture = raster->texture;
    // A part of a picture, anywhere: blended and filtered whatever the last quad of it was.
    SetFiltering(*raster, false);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  const SDL_Color c{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
  // Fills have a handful of vertices (a radial fill at most a dozen); a fixed buffer keeps drawing
  // free of allocations.
  constexpr int kMaxVertices = 64;
  SDL_Vertex v[kMaxVertices];
  const int count = std::min(vertexCount, kMaxVertices);
  for (int i = 0; i < count; ++i) {
    v[i].position = {vertices[i].position.x, vertices[i].position.y};
    v[i].color = c;
    v[i].tex_coord = {vertices[i].uv.x, vertices[i].uv.y};
  }
  for (int i = 0; i < indexCount; ++i)
    if (indices[i] < 0 || indices[i] >= count) return;
  SDL_RenderGeometry(renderer_, texture, v, count, indices, indexCount);
}

void SdlRenderBackend::SetClipRect(const PixelRect* rect) {
  clipped_ = rect != nullptr;
  if (!rect) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const SDL_Rect r{rect->x, rect->y, std::max(0, rect->w), std::max(0, rect->h)};
  SDL_RenderSetClipRect(renderer_, &r);
}

bool SdlRenderBackend::AtSizeRect(const Sprite::Data& data, const ScreenQuad& quad, SDL_Rect& dst) const {
  // Only SDL's software renderer scales a copy by itself on every draw (and makes a scratch picture
  // of the copy's size for it each time); the copy at size gives the very pixels its scaling does.
  // Mirrored copies go their own way there, so they are left to it.
  if (!(surface_ || software_) || drawingToTarget_ || data.kind != Sprite::Data::Kind::Target) return false;
  const auto& q = quad.corners;
  if (!render_detail::AxisAligned(q) || q[0].x > q[1].x || q[3].y > q[0].y) return false;
  if (!Whole(q[0].x) || !Whole(q[0].y) || !Whole(q[2].x) || !Whole(q[2].y)) return false;
  dst = {static_cast<int>(std::lround(q[0].x)), static_cast<int>(std::lround(q[3].y)),
         static_cast<int>(std::lround(q[1].x - q[0].x)), static_cast<int>(std::lround(q[0].y - q[3].y))};
  if (dst.w <= 0 || dst.h <= 0 || dst.w > maxTextureSize_ || dst.h > maxTextureSize_) return false;
  // Reaching past the frame's edges, a scaled copy is cut there as it is scaled (see DrawTrimmed).
  if (dst.x < 0 || dst.y < 0 || dst.x + dst.w > width() || dst.y + dst.h > height()) return false;
  auto it = textures_.find(data.id);
  if (it == textures_.end() || !it->second.rasters[0].texture) return false;
  const Raster& r = it->second.rasters[0];
  return dst.w != r.width || dst.h != r.height;
}

bool SdlRenderBackend::CopiesAtSize(const Sprite& sprite, const ScreenQuad& quad) const {
  SDL_Rect dst;
  return sprite.data() && AtSizeRect(*sprite.data(), quad, dst);
}

SDL_Texture* SdlRenderBackend::ScaleIntoScratch(SDL_Texture* texture, const SDL_Rect& src, int w, int h) {
  // What SDL's software renderer does with a scaled copy reaching past the frame's edges, on a
  // scratch picture kept from frame to frame: it makes one of the copy's size every time (cleared,
  // and handed back to the system when freed: a level's background zoomed by the camera cost more
  // in page faults than in scaling), scales the part into it untinted and unblended, and copies it
  // out texel for texel with the tint and blending.
  if (!(surface_ || software_) || drawingToTarget_ || w <= 0 || h <= 0 || w > maxTextureSize_ || h > maxTextureSize_)
    return nullptr;
  Uint32 format = 0;
  if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
  Scratch& scratch = scratch_[format];
  if (!scratch.texture || scratch.width < w || scratch.height < h) {
    if (scratch.texture) SDL_DestroyTexture(scratch.texture);
    scratch.width = std::max(scratch.width, w);
    scratch.height = std::max(scratch.height, h);
    scratch.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, scratch.width, scratch.height);
    if (!scratch.texture) {
      scratch = Scratch{};
      return nullptr;
    }
  }
  scratch.lastUsed = frame_;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(texture, &mode);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  if (SDL_SetRenderTarget(renderer_, scratch.texture) != 0) {
    SDL_SetTextureBlendMode(texture, mode);
    return nullptr;
  }
  const SDL_Rect into{0, 0, w, h};
  SDL_RenderCopy(renderer_, texture, &src, &into);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetTextureBlendMode(texture, mode);
  return scratch.texture;
}

SDL_Texture* SdlRenderBackend::ScaledCopy(Raster& raster, int w, int h) {
  if (raster.scaled && raster.scaledWidth == w && raster.scaledHeight == h && raster.scaledFrom == raster.drawings)
    return raster.scaled;
  if (!raster.scaled || raster.scaledWidth != w || raster.scaledHeight != h) {
    if (raster.scaled) SDL_DestroyTexture(raster.scaled);
    raster.scaled = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    raster.scaledWidth = w;
    raster.scaledHeight = h;
    if (!raster.scaled) return nullptr;
  }
  // Scaled as SDL scales a blended copy: the whole picture onto a picture of the copy's size, no
  // blending, no tint; the copy from there is blended and tinted texel for texel.
  SetFiltering(raster, false);
  SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(raster.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(raster.texture, 255);
  if (SDL_SetRenderTarget(renderer_, raster.scaled) != 0) {
    SDL_DestroyTexture(raster.scaled);
    raster.scaled = nullptr;
    return nullptr;
  }
  SDL_RenderCopy(renderer_, raster.texture, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_BLEND);
  raster.scaledFrom = raster.drawings;
  return raster.scaled;
}

SDL_Texture* SdlRenderBackend::TargetTexture(const Sprite::Data& data) {
  SpriteTextures& set = textures_[data.id];
  set.lastUsed = frame_;
  Raster& slot = set.rasters[0];
  if (!slot.texture) {
    const int w = std::clamp(data.documentWidth, 1, maxTextureSize_);
    const int h = std::clamp(data.documentHeight, 1, maxTextureSize_);
    slot.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!slot.texture) return nullptr;
    ++texturesMade_;
    slot.width = w;
    slot.height = h;
    // What is drawn into it is not known here: no coverage, so it is always drawn blended.
    slot.coverage = render_detail::CoverageGrid{};
    slot.unfiltered = false;
    SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(slot.texture, SDL_ScaleModeLinear);
  }
  slot.lastUsed = frame_;
  return slot.texture;
}

bool SdlRenderBackend::BeginRenderTarget(const Sprite& target, Color clear) {
  const Sprite::Data* data = target.data();
  if (!data || data->kind != Sprite::Data::Kind::Target) return false;
  FlushClear();  // the frame's clear belongs to the window, drawn to before it is left
  SDL_Texture* texture = TargetTexture(*data);
  if (!texture || SDL_SetRenderTarget(renderer_, texture) != 0) return false;
  drawingToTarget_ = true;
  targetId_ = data->id;
  provisional_ = false;
  Raster& slot = textures_[data->id].rasters[0];
  slot.holdsDrawing = false;
  ++slot.drawings;
  targetSize_ = {static_cast<float>(slot.width), static_cast<float>(slot.height)};
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipped_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), Channel(clear.a));
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

void SdlRenderBackend::EndRenderTarget() {
  if (!drawingToTarget_) return;
  drawingToTarget_ = false;
  if (auto it = textures_.find(targetId_); it != textures_.end() && it->second.rasters[0].texture)
    it->second.rasters[0].holdsDrawing = !provisional_;
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipped_ = false;
  SDL_SetRenderTarget(renderer_, nullptr);
}

bool SdlRenderBackend::HoldsRenderTarget(const Sprite& target) const {
  const Sprite::Data* data = target.data();
  if (!data || data->kind != Sprite::Data::Kind::Target) return false;
  auto it = textures_.find(data->id);
  return it != textures_.end() && it->second.rasters[0].texture && it->second.rasters[0].holdsDrawing;
}

void SdlRenderBackend::FilterWindowFrame() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
  if (!filterTexture_ || w != filterWidth_ || h != filterHeight_) {
    if (filterTexture_) SDL_DestroyTexture(filterTexture_);
    filterTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    filterPixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    filterWidth_ = w;
    filterHeight_ = h;
    if (!filterTexture_) return;
    SDL_SetTextureBlendMode(filterTexture_, SDL_BLENDMODE_NONE);
  }
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, filterPixels_.data(), w * 4) != 0) return;
  ColorFilter::Frame().Apply(filterPixels_.data(), w, h, w * 4, 16, 8, 0);
  SDL_UpdateTexture(filterTexture_, nullptr, filterPixels_.data(), w * 4);
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipped_ = false;
  SDL_RenderCopy(renderer_, filterTexture_, nullptr, nullptr);
}

void SdlRenderBackend::EndFrame() {
  FlushClear();
  const ColorFilter& filter = ColorFilter::Frame();
  lastCost_ = cost_;
  DropPrefetched();
  if (surface_) {
    SDL_RenderFlush(renderer_);
    if (filter.active() && SDL_LockSurface(surface_) == 0) {
      const SDL_PixelFormat* f = surface_->format;
      filter.Apply(static_cast<uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch, f->Rshift,
                   f->Gshift, f->Bshift);
      SDL_UnlockSurface(surface_);
    }
  } else {
    if (filter.active()) FilterWindowFrame();
    if (keepPresented_) {
      // Before the present: afterwards the back buffer's content is not defined.
      int w = 0, h = 0;
      if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
        presented_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        SDL_RenderSetClipRect(renderer_, nullptr);
        clipped_ = false;
        const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, presented_.data(), w * 4) == 0;
        presentedWidth_ = read ? w : 0;
        presentedHeight_ = read ? h : 0;
      }
    }
    SDL_RenderPresent(renderer_);
  }
  if (frame_ % kSweepEvery == 0) DropStale();
  if (frame_ % kScratchStaleFrames == 0) DropStaleScratch();
}

bool SdlRenderBackend::SavePNG(const std::string& path, std::string* error) const {
  if (!surface_) {
    if (error) *error = "screenshots are taken from an off-screen target";
    return false;
  }
  return WritePngFile(surface_, path, error);
}

bool SdlRenderBackend::SavePresentedPNG(const std::string& path, std::string* error) const {
  if (presentedWidth_ <= 0 || presentedHeight_ <= 0) {
    if (error) *error = "no frame was presented to take the screenshot " + path + " from";
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(presented_.data()), presentedWidth_,
                                                      presentedHeight_, 32, presentedWidth_ * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    if (error) *error = std::string("screenshot ") + path + ": " + SDL_GetError();
    return false;
  }
  // The window's pixels have no meaningful alpha: the picture is opaque, as it was seen.
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  SDL_Surface* opaque = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(s);
  const bool ok = opaque && WritePngFile(opaque, path, error);
  if (!opaque && error) *error = "cannot write screenshot " + path + ": " + SDL_GetError();
  if (opaque) SDL_FreeSurface(opaque);
  return ok;
}

Color SdlRenderBackend::ReadPixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color::clear();
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  const auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
  const Uint32 px = reinterpret_cast<const Uint32*>(row)[x];
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  Uint8 r, g, b, a;
  SDL_GetRGBA(px, surface_->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool SdlRenderBackend::vsyncActive() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

void SdlRenderBackend::SetVSync(bool on) { SDL_RenderSetVSync(renderer_, on ? 1 : 0); }

const char* SdlRenderBackend::rendererName() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown";
}

bool SdlRenderBackend::Upload(SDL_Surface* s, Raster& slot, const render_detail::CoverageGrid* coverage) {
  render_detail::CoverageGrid measured;
  if (!coverage) {
    measured = render_detail::MeasureCoverage(s);
    coverage = &measured;
  }
  // A picture that covers is kept in the target's own format where that differs (a software
  // window's has no alpha), so drawing it needs no conversion of its pixels.
  SDL_Surface* converted = nullptr;
  SDL_Texture* t = nullptr;
  if (coverage->allOpaque() && opaqueFormat_ == SDL_PIXELFORMAT_RGB888 &&
      s->format->format == SDL_PIXELFORMAT_ARGB8888) {
    // The same words with the alpha byte ignored: the texture is filled straight from the
    // picture, without a converted copy of it on the way.
    t = SDL_CreateTexture(renderer_, opaqueFormat_, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    if (t && SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
  }
  if (!t) {
    if (coverage->allOpaque() && opaqueFormat_ != 0 && s->format->format != opaqueFormat_)
      converted = SDL_ConvertSurfaceFormat(s, opaqueFormat_, 0);
    t = SDL_CreateTextureFromSurface(renderer_, converted ? converted : s);
  }
  if (converted) SDL_FreeSurface(converted);
  if (!t) return false;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  if (slot.texture) SDL_DestroyTexture(slot.texture);
  ++texturesMade_;
  slot.texture = t;
  slot.coverage = *coverage;
  slot.unfiltered = false;
  slot.lastUsed = frame_;
  return true;
}

bool SdlRenderBackend::HasTexture(const Sprite::Data& data, int w, int h) const {
  auto it = textures_.find(data.id);
  if (it == textures_.end()) return false;
  if (data.kind != Sprite::Data::Kind::Vector) return it->second.rasters[0].texture != nullptr;
  w = std::clamp(w, 1, maxTextureSize_);
  h = std::clamp(h, 1, maxTextureSize_);
  for (const Raster& r : it->second.rasters)
    if (r.texture && r.width == w && r.height == h) return true;
  return false;
}

bool SdlRenderBackend::AdoptTexture(const Sprite::Data& data, int w, int h, SDL_Texture* t,
                                    const render_detail::CoverageGrid& coverage, bool keepUntilDrawn) {
  if (!t) return false;
  w = std::clamp(w, 1, maxTextureSize_);
  h = std::clamp(h, 1, maxTextureSize_);
  if (data.kind != Sprite::Data::Kind::Vector || HasTexture(data, w, h)) {
    SDL_DestroyTexture(t);
    return data.kind == Sprite::Data::Kind::Vector;
  }
  SpriteTextures& set = textures_[data.id];
  set.lastUsed = frame_;
  Raster* slot = nullptr;
  for (Raster& r : set.rasters) {
    if (!r.texture) {
      slot = &r;
      break;
    }
    if (!slot || r.lastUsed < slot->lastUsed) slot = &r;
  }
  // As Upload leaves a texture it makes.
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  if (slot->texture) SDL_DestroyTexture(slot->texture);
  ++texturesMade_;
  slot->texture = t;
  slot->coverage = coverage;
  slot->unfiltered = false;
  slot->lastUsed = frame_;
  slot->holdsDrawing = false;
  slot->ahead = keepUntilDrawn;
  slot->width = w;
  slot->height = h;
  return true;
}

uint32_t SdlRenderBackend::RasterFormat(bool opaque) const {
  // As Upload converts: a picture that covers in the target's own format where that differs.
  return opaque && opaqueFormat_ != 0 ? opaqueFormat_ : static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888);
}

bool SdlRenderBackend::MakeTexture(const Sprite::Data& data) {
  if (data.kind == Sprite::Data::Kind::Vector || data.kind == Sprite::Data::Kind::Solid) return false;
  const Raster* r = TextureFor(data, 1, 1);
  return r && r->texture;
}

void SdlRenderBackend::PrefetchRaster(const Sprite& sprite, int w, int h) {
  if (!sprite.isVector() || !sprite.data()) return;
  for (const PendingRaster& p : Pending())
    if (p.data->id == sprite.data()->id && p.width == w && p.height == h) return;
  std::shared_ptr<const Sprite::Data> data = sprite.sharedData();
  const Sprite::Data* raw = data.get();
  Pending().push_back({std::move(data), w, h,
                       std::async(std::launch::async, [raw, w, h] {
                         SdlThreadState sdlState;
                         return render_detail::PreparePicture(raw->Rasterise(w, h));
                       })});
}

bool SdlRenderBackend::RasterPending(const Sprite& sprite, int w, int h) {
  if (!sprite.data()) return false;
  for (const PendingRaster& p : Pending())
    if (p.data->id == sprite.data()->id && p.width == w && p.height == h) return true;
  return false;
}

void SdlRenderBackend::Prepare(const Sprite* sprite, const ScreenQuad& quad) {
  if (!sprite || !sprite->isVector() || !sprite->data()) return;
  auto it = textures_.find(sprite->data()->id);
  if (it != textures_.end())
    for (const Raster& r : it->second.rasters)
      if (r.texture) return;  // drawn before: later sizes settle one at a time
  PrefetchRaster(*sprite, std::clamp(quad.rasterWidth, 1, maxTextureSize_),
                 std::clamp(quad.rasterHeight, 1, maxTextureSize_));
}

SdlRenderBackend::Raster* SdlRenderBackend::Rasterise(const Sprite::Data& data, Raster& slot, int w, int h) {
  Prepared made = TakePrefetched(data.id, w, h);
  // Drawn before the texture made ahead of it was done: its raster is taken as it stands.
  if (!made.surface) made = TextureUpload::Get().TakeAhead(data.id, w, h);
  if (!made.surface) made = render_detail::PreparePicture(data.Rasterise(w, h));
  if (!made.surface) return nullptr;
  const bool ok = Upload(made.surface, slot, &made.coverage);
  render_detail::ReleasePicture(made);
  if (!ok) return nullptr;
  ++rasterisations_;
  slot.width = w;
  slot.height = h;
  return &slot;
}

SdlRenderBackend::Raster* SdlRenderBackend::TextureFor(const Sprite::Data& data, int w, int h) {
  SpriteTextures& set = textures_[data.id];
  set.lastUsed = frame_;
  Raster& first = set.rasters[0];

  if (data.kind == Sprite::Data::Kind::Target) return TargetTexture(data) ? &first : nullptr;
  if (data.kind == Sprite::Data::Kind::Bitmap) {
    if (!first.texture && data.surface && !Upload(data.surface, first, nullptr)) return nullptr;
    first.lastUsed = frame_;
    return &first;
  }

  w = std::clamp(w, 1, maxTextureSize_);
  h = std::clamp(h, 1, maxTextureSize_);
  Raster* nearest = nullptr;
  for (Raster& r : set.rasters) {
    if (!r.texture) continue;
    if (r.width == w && r.height == h) {
      r.lastUsed = frame_;
      r.ahead = false;
      return &r;
    }
    // Prefer the smallest raster that covers the quad (shrinking stays sharp), else the largest.
    const bool covers = r.width >= w && r.height >= h;
    if (!nearest) {
      nearest = &r;
      continue;
    }
    const bool nearestCovers = nearest->width >= w && nearest->height >= h;
    const long area = static_cast<long>(r.width) * r.height;
    const long nearestArea = static_cast<long>(nearest->width) * nearest->height;
    if ((covers && (!nearestCovers || area < nearestArea)) ||
        (!covers && !nearestCovers && area > nearestArea))
      nearest = &r;
  }
  if (!nearest) {
    Raster* made = Rasterise(data, first, w, h);
    if (!made) provisional_ = true;
    return made;
  }

  if (set.wantWidth == w && set.wantHeight == h) {
    if (set.wantSeen != frame_) ++set.wantFrames;
  } else {
    set.wantWidth = w;
    set.wantHeight = h;
    set.wantFrames = 1;
  }
  set.wantSeen = frame_;
  if (set.wantFrames >= kSettleFrames) {
    set.wantFrames = 0;
    set.wantWidth = set.wantHeight = 0;
    Raster* target = nullptr;
    for (Raster& r : set.rasters) {
      if (!r.texture) {
        target = &r;
        break;
      }
      if (!target || r.lastUsed < target->lastUsed) target = &r;
    }
    // On failure the slot keeps its old raster, so the nearest one is still there to draw.
    if (Raster* made = Rasterise(data, *target, w, h)) return made;
  }
  provisional_ = true;  // drawn scaled from another size until this one settles
  nearest->lastUsed = frame_;
  nearest->ahead = false;  // drawn, if scaled: it waits for nothing more than any other
  return nearest;
}

void SdlRenderBackend::Destroy(SpriteTextures& set) {
  for (Raster& r : set.rasters) {
    if (r.texture) SDL_DestroyTexture(r.texture);
    if (r.scaled) SDL_DestroyTexture(r.scaled);
    r = Raster{};
  }
}

void SdlRenderBackend::ForgetSprite(uint64_t spriteId) {
  auto it = textures_.find(spriteId);
  if (it == textures_.end()) return;
  Destroy(it->second);
  textures_.erase(it);
}

void SdlRenderBackend::ForgetAllTextures() {
  for (auto& [id, set] : textures_) Destroy(set);
  textures_.clear();
  for (auto& [format, scratch] : scratch_)
    if (scratch.texture) SDL_DestroyTexture(scratch.texture);
  scratch_.clear();
  if (filterTexture_) SDL_DestroyTexture(filterTexture_);
  filterTexture_ = nullptr;
}

void SdlRenderBackend::DropStaleScratch() {
  for (auto it = scratch_.begin(); it != scratch_.end();) {
    if (it->second.lastUsed + kScratchStaleFrames < frame_) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = scratch_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderBackend::DropStale() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    SpriteTextures& set = it->second;
    const bool ahead = std::any_of(set.rasters.begin(), set.rasters.end(), [](const Raster& r) { return r.ahead; });
    if (set.lastUsed + kStaleFrames < frame_ && !ahead) {
      Destroy(set);
      it = textures_.erase(it);
      continue;
    }
    for (Raster& r : set.rasters) {
      if (r.texture && !r.ahead && r.lastUsed + kStaleFrames < frame_) {
        SDL_DestroyTexture(r.texture);
        if (r.scaled) SDL_DestroyTexture(r.scaled);
        r = Raster{};
      }
    }
    ++it;
  }
}

}  // namespace tt
