#pragma once
#include <array>
#include <cstdint>

namespace tt {

// The colour deficiencies the filter corrects for. The red-green ones are the common ones.
enum class ColorVision : uint8_t { Normal, Protan, Deutan };

// A full-screen colour correction for colour-blind players (daltonisation): the colours a viewer with
// the deficiency would confuse are found by simulating what they see, and the lost difference is
// moved into channels they can still tell apart. The whole transform is one 3x3 matrix in linear
// light, applied per pixel with tables for the sRGB curve, so a frame costs no allocation.
class ColorFilter {
 public:
  explicit ColorFilter(ColorVision vision = ColorVision::Normal) { Set(vision); }
  void Set(ColorVision vision);
  ColorVision vision() const { return vision_; }
  bool active() const { return vision_ != ColorVision::Normal; }

  // The filter every finished frame of the window and of screenshots goes through (off by default).
  static ColorFilter& Frame();

  // The linear-light matrix, rows for red, green, blue (for tests and tools).
  const std::array<float, 9>& matrix() const { return matrix_; }
  // What a viewer with `vision` sees of a linear-light colour (the simulation the correction uses).
  static std::array<float, 3> Simulate(ColorVision vision, std::array<float, 3> linear);

  // Corrects 8-bit sRGB channels in place.
  void ApplyPixel(uint8_t& r, uint8_t& g, uint8_t& b) const;
  // Corrects `height` rows of 32-bit pixels, `pitch` bytes apart, whose red, green and blue bytes
  // sit at the given shifts (alpha is kept).
  void Apply(uint32_t* pixels, int width, int height, int pitchBytes, int redShift, int greenShift,
             int blueShift) const;

 private:
  ColorVision vision_ = ColorVision::Normal;
  std::array<float, 9> matrix_{};
  std::array<int32_t, 9> fixed_{};  // matrix_ scaled by 2^12
};

}  // namespace tt
