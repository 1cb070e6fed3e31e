/*
 * Shifts colours that red-green colour-blind viewers confuse into channels they can still
 * separate. Set builds the correction matrix and its integer copy, and ApplyPixel reads that copy
 * between two table lookups, sRGB to linear and back. Apply runs ApplyPixel over a whole image and
 * skips repeated colours. With normal vision both leave the pixels untouched.
 */
#include "engine/render/ColorFilter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tt {
namespace {

// At the dark end one 8-bit sRGB step is 4095 / 255 / 12.92, about 1.24 linear steps, so
// neighbouring values keep separate entries and survive the round trip.
constexpr int kLinearBits = 12;  // linear light held in 0..4095
constexpr int kLinearMax = (1 << kLinearBits) - 1;
constexpr int kMatrixShift = 12;

float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float ToSrgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }

struct Tables {
  std::array<uint16_t, 256> toLinear{};
  std::array<uint8_t, kLinearMax + 1> toSrgb{};
  Tables() {
    for (int i = 0; i < 256; ++i)
      toLinear[i] = static_cast<uint16_t>(std::lround(ToLinear(static_cast<float>(i) / 255.0f) * kLinearMax));
    for (int i = 0; i <= kLinearMax; ++i)
      toSrgb[i] = static_cast<uint8_t>(std::lround(ToSrgb(static_cast<float>(i) / kLinearMax) * 255.0f));
  }
};

// The tables are built on the first call, so the power functions are not run per pixel.
const Tables& T() {
  static const Tables tables;
  return tables;
}

// Dichromat simulation in linear RGB: the projection onto the plane of colours the viewer can still
// tell apart, derived from the LMS cone responses with the missing cone's signal rebuilt from the
// other two.
constexpr std::array<float, 9> kProtanSim{0.11238f, 0.88762f, 0.0f, 0.11238f, 0.88762f, 0.0f,
                                          0.00401f, -0.00401f, 1.0f};
constexpr std::array<float, 9> kDeutanSim{0.29275f, 0.70725f, 0.0f, 0.29275f, 0.70725f, 0.0f,
                                          -0.02234f, 0.02234f, 1.0f};
// Where the lost difference goes: the error in red is added to green and blue, which both red-green
// deficiencies still see.
constexpr std::array<float, 9> kShift{0.0f, 0.0f, 0.0f, 0.7f, 1.0f, 0.0f, 0.7f, 0.0f, 1.0f};

// Row-major product a * b: applied to a colour, b acts first and then a.
std::array<float, 9> Multiply(const std::array<float, 9>& a, const std::array<float, 9>& b) {
  std::array<float, 9> m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) m[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
  return m;
}

}  // namespace

ColorFilter& ColorFilter::Frame() {
  static ColorFilter filter;
  return filter;
}

// Takes and returns linear light without clamping, so a channel can leave 0..1: pure green under
// Protan gives blue -0.00401.
std::array<float, 3> ColorFilter::Simulate(ColorVision vision, std::array<float, 3> v) {
  if (vision == ColorVision::Normal) return v;
  const auto& s = vision == ColorVision::Protan ? kProtanSim : kDeutanSim;
  return {s[0] * v[0] + s[1] * v[1] + s[2] * v[2], s[3] * v[0] + s[4] * v[1] + s[5] * v[2],
          s[6] * v[0] + s[7] * v[1] + s[8] * v[2]};
}

void ColorFilter::Set(ColorVision vision) {
  vision_ = vision;
  constexpr std::array<float, 9> identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (vision == ColorVision::Normal) {
    matrix_ = identity;
  } else {
    // corrected = c + shift * (c - simulated(c)) = (I + shift * (I - sim)) c
    const auto& sim = vision == ColorVision::Protan ? kProtanSim : kDeutanSim;
    std::array<float, 9> lost{};
    // Each simulation row sums to 1, so each row here sums to 0 and greys lose nothing.
    for (int i = 0; i < 9; ++i) lost[i] = identity[i] - sim[i];
    const auto moved = Multiply(kShift, lost);
    for (int i = 0; i < 9; ++i) matrix_[i] = identity[i] + moved[i];
  }
  // Both forms must change together, since pixels are corrected from fixed_ alone. For Protan the
  // green row is about 0.509, 0.491, 0, stored as 2085, 2011, 0. The stored rows still sum to
  // 4096, which leaves greys exactly as they were.
  for (int i = 0; i < 9; ++i) fixed_[i] = static_cast<int32_t>(std::lround(matrix_[i] * (1 << kMatrixShift)));
}

void ColorFilter::ApplyPixel(uint8_t& r, uint8_t& g, uint8_t& b) const {
  if (!active()) return;
  const Tables& t = T();
  const int32_t lr = t.toLinear[r], lg = t.toLinear[g], lb = t.toLinear[b];
  const int32_t* m = fixed_.data();
  auto out = [&](int row) {
    // Inputs reach 4095 and coefficients about 4096, so the sum fits in 32 bits. For pure red
    // under Protan, green becomes 2085 * 4095 >> 12 = 2084.
    const int32_t v = (m[row * 3] * lr + m[row * 3 + 1] * lg + m[row * 3 + 2] * lb) >> kMatrixShift;
    // The clamp keeps the index inside the table: pure green under Protan gives a negative blue,
    // which becomes 0.
    return t.toSrgb[static_cast<size_t>(std::clamp(v, 0, kLinearMax))];
  };
  const uint8_t nr = out(0), ng = out(1), nb = out(2);
  r = nr;
  g = ng;
  b = nb;
}

void ColorFilter::Apply(uint32_t* pixels, int width, int height, int pitchBytes, int redShift, int greenShift,
                        int blueShift) const {
  if (!active() || !pixels) return;
  // With shifts 16, 8 and 0 this is 0xFF000000, the bits copied through unchanged.
  const uint32_t keep = ~((0xFFu << redShift) | (0xFFu << greenShift) | (0xFFu << blueShift));
  for (int y = 0; y < height; ++y) {
    // The pitch counts bytes, so the row is found through a byte pointer; rows may carry padding
    // after their last pixel.
    uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitchBytes);
    // The complement differs from the first pixel, so the first comparison fails and the
    // placeholder lastOut is never written out.
    uint32_t last = ~row[0], lastOut = 0;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      // Flat areas repeat the same colour along a row: reuse the previous result.
      if (p == last) {
        row[x] = lastOut;
        continue;
      }
      uint8_t r = static_cast<uint8_t>(p >> redShift), g = static_cast<uint8_t>(p >> greenShift),
              b = static_cast<uint8_t>(p >> blueShift);
      ApplyPixel(r, g, b);
      const uint32_t q = (p & keep) | (static_cast<uint32_t>(r) << redShift) |
                         (static_cast<uint32_t>(g) << greenShift) | (static_cast<uint32_t>(b) << blueShift);
      // The whole pixel is remembered, alpha included, because lastOut carries that alpha too.
      last = p;
      lastOut = q;
      row[x] = q;
    }
  }
}

}  // namespace tt
