#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace tt {

// A picture drawn on a quad. SVG sprites are rasterised at the size they are drawn, so they stay
// crisp at any window size; PNG sprites are drawn as they are. `pixelsPerUnit` gives the world size:
// a sprite of width w pixels (its document size for SVG) is w / pixelsPerUnit units wide.
class Sprite {
 public:
  // Null with a message in *error naming the file when it is missing or not a picture. Without an
  // error string the message goes to the log, so a missing picture is never silent.
  static std::shared_ptr<Sprite> Load(const std::string& path, float pixelsPerUnit = 100.0f,
                                      std::string* error = nullptr);
  // Reads and checks a picture ahead of need; safe on any thread. A later Load of the same path and
  // scale returns it without touching the disk. False, with the message, when it would not load.
  static bool Preload(const std::string& path, float pixelsPerUnit = 100.0f, std::string* error = nullptr);
  static void ClearPreloaded();
  // Every drawing target forgets the textures it made of this picture, at every size, and work in
  // hand to make one ahead is dropped: for a picture that is no longer shown (a level's, once the
  // next level has replaced it). Shown again, it is made again.
  static void ReleaseTextures(const Sprite& sprite);
  // Picture files read and parsed so far, on any thread (tests and benchmarks).
  static long filesParsed();
  // A plain rectangle of the given world size (placeholders, tests, flat shapes), drawn in the
  // renderer's colour. Its pixel size is the world size at 100 pixels per unit.
  static std::shared_ptr<Sprite> Solid(Vector2 worldSize);
  // A picture made in memory: RGBA bytes (4 a pixel), or 8-bit coverage drawn as white with that
  // alpha (tinted by the renderer's colour). Rows are `pitch` bytes apart. Null for an empty size.
  static std::shared_ptr<Sprite> FromRGBA(const uint8_t* rgba, int width, int height, int pitch,
                                          float pixelsPerUnit = 100.0f);
  static std::shared_ptr<Sprite> FromAlpha(const uint8_t* alpha, int width, int height, int pitch,
                                           float pixelsPerUnit = 100.0f);
  // A texture that something draws into (a user interface canvas) and a renderer then shows.
  static std::shared_ptr<Sprite> RenderTarget(int width, int height, float pixelsPerUnit = 100.0f);
  bool isRenderTarget() const;

  const std::string& path() const { return path_; }
  bool isVector() const { return isVector_; }
  bool isSolid() const;
  Vector2 pixelSize() const { return pixelSize_; }  // document size
  Vector2 worldSize() const { return worldSize_; }
  Vector2 pivot{0.5f, 0.5f};  // 0..1 within the picture, from its bottom-left

  // The decoded picture, shared by copies of this sprite; render back ends key their textures on it.
  struct Data;
  Data* data() const { return data_.get(); }
  // The same, for work that may outlive this sprite (rasterising on a worker thread).
  std::shared_ptr<const Data> sharedData() const { return data_; }
  ~Sprite();
  Sprite();
  Sprite(const Sprite&) = default;

 private:
  static std::shared_ptr<Sprite> LoadFromFile(const std::string& path, float pixelsPerUnit, std::string* error);
  std::string path_;
  bool isVector_ = false;
  Vector2 pixelSize_{}, worldSize_{};
  std::shared_ptr<Data> data_;
};

}  // namespace tt
