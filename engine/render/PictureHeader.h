#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tt {

// What a picture may cost before it is decoded: its side, its pixels and its file. Far above any
// picture the game ships or a cover needs; a file past them is refused by its header alone.
inline constexpr int64_t kMaxPictureSide = 8192;
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 25;  // 128 MB as RGBA
inline constexpr size_t kMaxPictureFileBytes = size_t{64} << 20;

enum class PictureFormat { Unknown, Png, Jpeg, Gif, Bmp, Webp };

struct PictureHeader {
  PictureFormat format = PictureFormat::Unknown;
  bool sizeKnown = false;  // false for an unknown format, or a known one cut short before its size
  int64_t width = 0, height = 0;
};

// The format and pixel size a raster picture's header gives, read without decoding anything.
PictureHeader ReadPictureHeader(std::string_view bytes);

// True when a picture of this size is within the caps above.
bool PictureSizeAllowed(int64_t width, int64_t height);

// While one lives, SDL's allocations made on this thread are refused past `maxBytes` each, so a
// decoder (a format whose header is not read here, or an SVG whose size comes from its drawing)
// fails cleanly instead of asking for gigabytes. Other threads are not affected.
class PictureAllocationCap {
 public:
  explicit PictureAllocationCap(size_t maxBytes);
  ~PictureAllocationCap();
  PictureAllocationCap(const PictureAllocationCap&) = delete;
  PictureAllocationCap& operator=(const PictureAllocationCap&) = delete;
  // Whether an allocation was refused while this cap held.
  bool refused() const;

 private:
  size_t previous_;
  bool previousRefused_;
};

}  // namespace tt
