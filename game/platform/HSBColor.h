#pragma once
#include "engine/core/Math.h"

namespace tt::game {

// A colour by hue (a fraction of the colour circle: 0 red, 1/3 green, 2/3 blue), saturation,
// brightness and alpha, each 0..1.
struct HSBColor {
  float h = 0.0f;
  float s = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr HSBColor(float _h, float _s, float _b, float _a) : h(_h), s(_s), b(_b), a(_a) {}
  constexpr HSBColor(float _h, float _s, float _b) : h(_h), s(_s), b(_b), a(1.0f) {}

  // Red, green and blue clamped to 0..1; alpha unchanged. A hue past the circle gives black.
  static Color ToColor(HSBColor _hsbColor);
  Color ToColor() const { return ToColor(*this); }
};

}  // namespace tt::game
