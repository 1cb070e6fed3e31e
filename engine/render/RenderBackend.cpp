#include "engine/render/RenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/render/ColorFilter.h"
#include "engine/render/Sprite.h"

namespace tt {
namespace {

// Unused rasters and sprites are released after this many frames, so resizing a window or dropping
// a scene does not keep every size ever drawn.
constexpr uint64_t kStaleFrames = 600;
constexpr uint64_t kSweepEvery = 256;

Uint8 Channel(float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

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
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::ForWindow(SDL_Window* window, bool vsync,
                                                              std::string* error) {
  const Uint32 sync = vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u;
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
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

void SdlRenderBackend::BeginFrame(Color bg) {
  ++frame_;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), Channel(bg.a));
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderBackend::DrawQuad(const Sprite* sprite, const ScreenQuad& quad, Color color) {
  SDL_Texture* texture = nullptr;
  if (sprite && !sprite->isSolid()) {
    texture = TextureFor(*sprite->data(), quad.rasterWidth, quad.rasterHeight);
    if (!texture) return;  // a picture that cannot be drawn must not turn into a flat block
  }
  static constexpr float kU[4] = {0, 1, 1, 0};
  static constexpr float kV[4] = {1, 1, 0, 0};
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  const SDL_Color c{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].position = {quad.corners[static_cast<size_t>(i)].x, quad.corners[static_cast<size_t>(i)].y};
    v[i].color = c;
    v[i].tex_coord = {kU[i], kV[i]};
  }
  const auto& k = quad.corners;
  const bool upright = std::fabs(k[0].y - k[1].y) < 1e-3f && std::fabs(k[0].x - k[3].x) < 1e-3f &&
                       k[0].x < k[1].x && k[3].y < k[0].y;
  if (texture && !upright) {
    // SDL turns a two-triangle quad that lies square to the target into a plain copy and loses a
    // quarter or half turn of its picture; one triangle at a time is drawn as given.
    SDL_RenderGeometry(renderer_, texture, v, 4, kIndices, 3);
    SDL_RenderGeometry(renderer_, texture, v, 4, kIndices + 3, 3);
    return;
  }
  SDL_RenderGeometry(renderer_, texture, v, 4, kIndices, 6);
}

void SdlRenderBackend::DrawMesh(const Sprite* sprite, int rasterWidth, int rasterHeight,
                                const MeshVertex* vertices, int vertexCount, const int* indices,
                                int indexCount, Color color) {
  if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0) return;
  SDL_Texture* texture = nullptr;
  if (sprite && !sprite->isSolid()) {
    texture = TextureFor(*sprite->data(), rasterWidth, rasterHeight);
    if (!texture) return;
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
  if (!rect) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const SDL_Rect r{rect->x, rect->y, std::max(0, rect->w), std::max(0, rect->h)};
  SDL_RenderSetClipRect(renderer_, &r);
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
    slot.width = w;
    slot.height = h;
    SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(slot.texture, SDL_ScaleModeLinear);
  }
  slot.lastUsed = frame_;
  return slot.texture;
}

bool SdlRenderBackend::BeginRenderTarget(const Sprite& target, Color clear) {
  const Sprite::Data* data = target.data();
  if (!data || data->kind != Sprite::Data::Kind::Target) return false;
  SDL_Texture* texture = TargetTexture(*data);
  if (!texture || SDL_SetRenderTarget(renderer_, texture) != 0) return false;
  drawingToTarget_ = true;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), Channel(clear.a));
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

void SdlRenderBackend::EndRenderTarget() {
  if (!drawingToTarget_) return;
  drawingToTarget_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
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
  SDL_RenderCopy(renderer_, filterTexture_, nullptr, nullptr);
}

void SdlRenderBackend::EndFrame() {
  const ColorFilter& filter = ColorFilter::Frame();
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
    SDL_RenderPresent(renderer_);
  }
  if (frame_ % kSweepEvery == 0) DropStale();
}

bool SdlRenderBackend::SavePNG(const std::string& path, std::string* error) const {
  if (!surface_) {
    if (error) *error = "screenshots are taken from an off-screen target";
    return false;
  }
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    if (error) *error = "cannot write screenshot " + path + ": " + SDL_GetError();
    return false;
  }
  return true;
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

SDL_Texture* SdlRenderBackend::Rasterise(const Sprite::Data& data, Raster& slot, int w, int h) {
  SDL_Surface* s = data.Rasterise(w, h);
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  ++rasterisations_;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  if (slot.texture) SDL_DestroyTexture(slot.texture);
  slot = Raster{t, w, h, frame_};
  return t;
}

SDL_Texture* SdlRenderBackend::TextureFor(const Sprite::Data& data, int w, int h) {
  SpriteTextures& set = textures_[data.id];
  set.lastUsed = frame_;
  Raster& first = set.rasters[0];

  if (data.kind == Sprite::Data::Kind::Target) return TargetTexture(data);
  if (data.kind == Sprite::Data::Kind::Bitmap) {
    if (!first.texture && data.surface) {
      first.texture = SDL_CreateTextureFromSurface(renderer_, data.surface);
      if (first.texture) {
        SDL_SetTextureBlendMode(first.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(first.texture, SDL_ScaleModeLinear);
      }
    }
    first.lastUsed = frame_;
    return first.texture;
  }

  w = std::clamp(w, 1, maxTextureSize_);
  h = std::clamp(h, 1, maxTextureSize_);
  Raster* nearest = nullptr;
  for (Raster& r : set.rasters) {
    if (!r.texture) continue;
    if (r.width == w && r.height == h) {
      r.lastUsed = frame_;
      return r.texture;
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
  if (!nearest) return Rasterise(data, first, w, h);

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
    if (SDL_Texture* t = Rasterise(data, *target, w, h)) return t;
  }
  nearest->lastUsed = frame_;
  return nearest->texture;
}

void SdlRenderBackend::Destroy(SpriteTextures& set) {
  for (Raster& r : set.rasters) {
    if (r.texture) SDL_DestroyTexture(r.texture);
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
  if (filterTexture_) SDL_DestroyTexture(filterTexture_);
  filterTexture_ = nullptr;
}

void SdlRenderBackend::DropStale() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    SpriteTextures& set = it->second;
    if (set.lastUsed + kStaleFrames < frame_) {
      Destroy(set);
      it = textures_.erase(it);
      continue;
    }
    for (Raster& r : set.rasters) {
      if (r.texture && r.lastUsed + kStaleFrames < frame_) {
        SDL_DestroyTexture(r.texture);
        r = Raster{};
      }
    }
    ++it;
  }
}

}  // namespace tt
