#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Coverage.h"
#include "engine/render/SpriteData.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;
struct SDL_Color;
struct SDL_Rect;

namespace tt {

// A picture's quad in target pixels (top-left origin), corners in the order of the picture's
// bottom-left, bottom-right, top-right and top-left, with the size in pixels at which a vector
// picture should be rasterised for it.
struct ScreenQuad {
  std::array<Vector2, 4> corners;
  int rasterWidth = 1, rasterHeight = 1;
};

// A vertex of a textured triangle list in target pixels (top-left origin); uv 0..1 over the picture,
// v = 0 at the picture's top.
struct MeshVertex {
  Vector2 position;
  Vector2 uv;
};

// An axis-aligned rectangle of target pixels, top-left origin.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// What the scene renderer needs from a drawing target, and nothing more.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual int width() const = 0;  // pixels
  virtual int height() const = 0;
  virtual void BeginFrame(Color background) = 0;
  // A solid sprite, or a null one, draws a flat quad in `color`; pictures are tinted by it.
  virtual void DrawQuad(const Sprite* sprite, const ScreenQuad& quad, Color color) = 0;
  // Before a frame's quads are drawn, the scene renderer may name the pictures it is about to
  // draw, then call PrepareDone, so a target that has to make textures for several of them (the
  // first frame, a new level) can make them together. Drawing works without it.
  virtual void Prepare(const Sprite* /*sprite*/, const ScreenQuad& /*quad*/) {}
  virtual void PrepareDone() {}
  virtual void EndFrame() = 0;  // presents (window) or finishes the picture (off-screen)

  // For user interfaces: partial pictures (fills), clipping and drawing into a sprite's texture.
  // A vector picture is rasterised at rasterWidth x rasterHeight for the whole picture.
  virtual void DrawMesh(const Sprite* /*sprite*/, int /*rasterWidth*/, int /*rasterHeight*/,
                        const MeshVertex* /*vertices*/, int /*vertexCount*/, const int* /*indices*/,
                        int /*indexCount*/, Color /*color*/) {}
  // Null draws everywhere again.
  virtual void SetClipRect(const PixelRect* /*rect*/) {}
  // Redirects drawing into the texture of a sprite made by Sprite::RenderTarget, cleared to `clear`,
  // until EndRenderTarget. False when the target cannot be drawn into (drawing then goes nowhere).
  virtual bool BeginRenderTarget(const Sprite& /*target*/, Color /*clear*/) { return false; }
  virtual void EndRenderTarget() {}
  // The target's texture still holds exactly what was last drawn into it here, so drawing the same
  // again may be skipped. False when unsure (never drawn, dropped, or drawn with pictures that were
  // still settling).
  virtual bool HoldsRenderTarget(const Sprite& /*target*/) const { return false; }

  // Drawing only what changed (SceneRenderer::SetRetained) needs a target whose pixels stay as the
  // last frame left them, and a way to begin a frame over them instead of clearing.
  virtual bool KeepsFrame() const { return false; }
  virtual void BeginFrameOver() {}
  // A picture drawn at this raster size would be drawn from its own texture of that size, not from a
  // stand-in (one of another size while its own settles, or none yet): drawn again later, it would
  // look the same.
  virtual bool Settled(const Sprite& /*sprite*/, int /*rasterWidth*/, int /*rasterHeight*/) const { return true; }
  // This quad, drawn on the frame, is copied texel for texel from a picture already at its size (so
  // a clip that cuts it leaves the pixels within as the whole copy draws them).
  virtual bool CopiesAtSize(const Sprite& /*sprite*/, const ScreenQuad& /*quad*/) const { return false; }
  // The target that really draws, behind any stand-in that records or forwards calls.
  virtual RenderBackend& drawingTarget() { return *this; }
};

// Both targets go through SDL's renderer: a window's (accelerated where there is a graphics device,
// SDL's software renderer where there is none) and the software renderer drawing into a surface
// for headless screenshots, so both show the same picture.
class SdlRenderBackend : public RenderBackend, private SpriteTextureOwner {
 public:
  // Null with *error set when no renderer can be made for the window.
  static std::unique_ptr<SdlRenderBackend> ForWindow(SDL_Window* window, bool vsync, std::string* error);
  // True when a window's renderer will be SDL's software one (no graphics device, no driver named
  // by the user): its window then needs no OpenGL.
  static bool WindowWantsSoftware();
  static std::unique_ptr<SdlRenderBackend> Offscreen(int width, int height, std::string* error);
  ~SdlRenderBackend() override;

  int width() const override;
  int height() const override;
  void BeginFrame(Color background) override;
  void DrawQuad(const Sprite* sprite, const ScreenQuad& quad, Color color) override;
  // Vector pictures that have no raster yet start rasterising on worker threads, all at once.
  void Prepare(const Sprite* sprite, const ScreenQuad& quad) override;
  // Starts rasterising a vector picture at a size on a worker thread, for whichever target draws
  // it next at that size (even one not made yet: a window's renderer takes a while to make, and
  // the first frame's pictures can be drawn meanwhile). Main thread only.
  static void PrefetchRaster(const Sprite& sprite, int width, int height);
  // A raster of this picture at this size is being made ahead and not yet taken by a draw.
  static bool RasterPending(const Sprite& sprite, int width, int height);
  void EndFrame() override;
  void DrawMesh(const Sprite* sprite, int rasterWidth, int rasterHeight, const MeshVertex* vertices,
                int vertexCount, const int* indices, int indexCount, Color color) override;
  void SetClipRect(const PixelRect* rect) override;
  bool BeginRenderTarget(const Sprite& target, Color clear) override;
  void EndRenderTarget() override;
  bool HoldsRenderTarget(const Sprite& target) const override;
  // Off screen, and a window drawn by SDL's software renderer (it draws into the window's own
  // surface, which presenting copies out and leaves as it was), unless the colour filter is on:
  // it turns the frame's pixels over in place.
  bool KeepsFrame() const override;
  void BeginFrameOver() override;
  bool Settled(const Sprite& sprite, int rasterWidth, int rasterHeight) const override;
  // A render target's picture shown scaled on a software target is scaled once into a copy at the
  // size it is shown (again only when its drawing or that size changes) and copied from there.
  bool CopiesAtSize(const Sprite& sprite, const ScreenQuad& quad) const override;

  // Off-screen only: the last finished frame as a PNG, and its pixels for tests.
  bool SavePNG(const std::string& path, std::string* error) const;
  // A window: keep each frame as it is about to be presented (read back from the window, so a fault
  // of the window's own drawing shows in it), for a screenshot of what the player saw. Off by
  // default: reading the frame back costs a copy of it every frame.
  void KeepPresentedFrames(bool on) { keepPresented_ = on; }
  bool hasPresentedFrame() const { return presentedWidth_ > 0 && presentedHeight_ > 0; }
  bool SavePresentedPNG(const std::string& path, std::string* error) const;
  Color ReadPixel(int x, int y) const;  // top-left origin; clear when out of range or not off-screen
  bool offscreen() const { return surface_ != nullptr; }

  SDL_Renderer* renderer() const { return renderer_; }
  bool vsyncActive() const;  // the renderer reports that presents wait for vertical sync
  void SetVSync(bool on);
  const char* rendererName() const;
  long rasterisations() const { return rasterisations_; }  // vector pictures drawn to textures so far
  // What the last frame asked of the rasteriser: pixels blended, pixels copied without blending,
  // and quads or parts of quads sampled texel on pixel (unfiltered). Pixel counts are of the
  // geometry submitted, before the target's own clipping.
  struct FrameCost {
    double blendedPixels = 0.0, opaquePixels = 0.0;
    long unfilteredDraws = 0, filteredDraws = 0;
  };
  const FrameCost& lastFrameCost() const { return lastCost_; }
  // Textures made ahead of a picture's first draw (engine/render/TextureUpload): whether it has one
  // for that raster size already, and for pictures that are not vector ones, the texture their
  // first draw would make.
  bool HasTexture(const Sprite::Data& data, int width, int height) const;
  bool MakeTexture(const Sprite::Data& data);
  // A vector picture's raster at that size, made elsewhere into a texture (filled in bands over
  // several frames) in the format RasterFormat gives, with where it covers: taken as the picture's
  // texture for that size, as its first draw would have made it. This back end owns the texture from
  // then on, also when it returns false.
  // One made ahead of need (`keepUntilDrawn`) is kept, however long its first draw waits.
  bool AdoptTexture(const Sprite::Data& data, int width, int height, SDL_Texture* texture,
                    const render_detail::CoverageGrid& coverage, bool keepUntilDrawn = false);
  // The pixel format a raster with this coverage is best made into a texture from here.
  uint32_t RasterFormat(bool opaque) const;
  long texturesMade() const { return texturesMade_; }  // textures made from pictures so far
  int maxTextureSize() const { return maxTextureSize_; }

  // After the graphics device was reset (SDL_RENDER_DEVICE_RESET) every texture is gone; they are
  // made again as pictures are drawn.
  void ForgetAllTextures();

  // A size asked for this many frames in a row gets its own raster; until then the nearest one is
  // scaled, so a continuous zoom does not rasterise (and allocate) every frame.
  static constexpr int kSettleFrames = 8;
  static constexpr int kSizesPerSprite = 3;

 private:
  SdlRenderBackend(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface);
  void ForgetSprite(uint64_t spriteId) override;

  struct Raster {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // the size it was rasterised for (the key, not the texture's size)
    uint64_t lastUsed = 0;
    render_detail::CoverageGrid coverage;  // of the texture's own texels
    bool unfiltered = false;               // the texture's scale mode is nearest
    bool holdsDrawing = false;             // render targets: finished drawing, nothing provisional
    bool ahead = false;                    // made ahead of need and not drawn yet: never stale
    // Render targets: how many times drawn into, and the picture scaled to the size it is shown at
    // on a software target.
    uint64_t drawings = 0;
    SDL_Texture* scaled = nullptr;
    int scaledWidth = 0, scaledHeight = 0;
    uint64_t scaledFrom = 0;  // `drawings` when it was scaled
  };
  struct SpriteTextures {
    std::array<Raster, kSizesPerSprite> rasters{};
    int wantWidth = 0, wantHeight = 0, wantFrames = 0;
    uint64_t wantSeen = 0, lastUsed = 0;
  };
  Raster* TextureFor(const Sprite::Data& data, int width, int height);
  Raster* Rasterise(const Sprite::Data& data, Raster& slot, int width, int height);
  // Makes the slot's texture from the surface, with where it is opaque (measured here if null).
  bool Upload(SDL_Surface* surface, Raster& slot, const render_detail::CoverageGrid* coverage);
  void DrawPieces(Raster& raster, const std::vector<render_detail::QuadPiece>& pieces, bool opaque,
                  const SDL_Color& color);
  void SetFiltering(Raster& raster, bool unfiltered);
  bool DrawTrimmed(Raster& raster, const render_detail::QuadPiece& piece, const SDL_Color& color, Vector2 view);
  SDL_Texture* TargetTexture(const Sprite::Data& data);
  // The whole-pixel rectangle a quad is copied to from a render target's picture scaled to its size
  // (see CopiesAtSize); false when it is not drawn so.
  bool AtSizeRect(const Sprite::Data& data, const ScreenQuad& quad, SDL_Rect& dst) const;
  SDL_Texture* ScaledCopy(Raster& raster, int width, int height);
  // The part `src` of a texture scaled to width x height into the top-left corner of a scratch
  // texture of its format (software targets only; null elsewhere).
  SDL_Texture* ScaleIntoScratch(SDL_Texture* texture, const SDL_Rect& src, int width, int height);
  struct Scratch {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
  };
  std::unordered_map<uint32_t, Scratch> scratch_;  // by pixel format
  void FlushClear();
  bool clearPending_ = false;  // BeginFrame's clear, not yet needed
  Color clearColor_{};
  bool clipped_ = false;  // a clip rectangle is in force
  bool drawingToTarget_ = false;
  uint64_t targetId_ = 0;  // of the sprite drawn into, while drawingToTarget_
  // Something drawn since BeginRenderTarget was a stand-in (a raster of another size, or missing).
  bool provisional_ = false;
  bool software_ = false;  // SDL's software renderer
  Vector2 targetSize_{};  // of the texture drawn into, while drawingToTarget_
  void DropStale();
  void DropStaleScratch();
  static void Destroy(SpriteTextures& set);

  SDL_Renderer* renderer_;
  SDL_Window* window_;  // null off-screen
  SDL_Surface* surface_;  // off-screen target, null for a window
  int maxTextureSize_ = 4096;
  uint32_t opaqueFormat_ = 0;  // the format opaque pictures are uploaded in; 0 keeps theirs
  uint64_t frame_ = 1;
  long rasterisations_ = 0;
  long texturesMade_ = 0;
  // The colour filter's pass over a window frame: read back, corrected, drawn over (kept between frames).
  void FilterWindowFrame();
  std::vector<uint32_t> filterPixels_;
  bool keepPresented_ = false;
  std::vector<uint32_t> presented_;  // ARGB8888, presentedWidth_ x presentedHeight_
  int presentedWidth_ = 0, presentedHeight_ = 0;
  SDL_Texture* filterTexture_ = nullptr;
  int filterWidth_ = 0, filterHeight_ = 0;
  std::unordered_map<uint64_t, SpriteTextures> textures_;
  // Working space kept between draws, so a steady frame does not allocate.
  std::vector<render_detail::QuadPiece> pieces_;
  FrameCost cost_, lastCost_;
};

}  // namespace tt
