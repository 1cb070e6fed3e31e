/*
 * Converts hue, saturation and brightness to RGB by splitting the circle into six sectors of 60
 * degrees, in each of which one channel is at max, one at min and one on a ramp between them.
 */
#include "game/platform/HSBColor.h"

#include <algorithm>

namespace tt::game {

Color HSBColor::ToColor(HSBColor _hsbColor) {
  float r = _hsbColor.b, g = _hsbColor.b, bl = _hsbColor.b;
  // Zero saturation skips the sectors and gives a grey, whatever the hue.
  if (_hsbColor.s != 0.0f) {
    const float max = _hsbColor.b;
    const float d = _hsbColor.b * _hsbColor.s;
    const float min = max - d;
    const float hue = _hsbColor.h * 360.0f;
    // With h = 1/12 and s = b = 1, hue is 30, d is 1 and min is 0, so the result is (1, 0.5, 0).
    if (hue < 60.0f) {
      r = max;
      g = hue * d / 60.0f + min;
      bl = min;
    } else if (hue < 120.0f) {
      r = -(hue - 120.0f) * d / 60.0f + min;
      g = max;
      bl = min;
    } else if (hue < 180.0f) {
      r = min;
      g = max;
      bl = (hue - 120.0f) * d / 60.0f + min;
    } else if (hue < 240.0f) {
      r = min;
      g = -(hue - 240.0f) * d / 60.0f + min;
      bl = max;
    } else if (hue < 300.0f) {
      r = (hue - 240.0f) * d / 60.0f + min;
      g = min;
      bl = max;
    } else if (hue <= 360.0f) {
      r = max;
      g = min;
      bl = -(hue - 360.0f) * d / 60.0f + min;
    } else {
      r = g = bl = 0.0f;
    }
  }
  return Color{std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(bl, 0.0f, 1.0f), _hsbColor.a};
}

}  // namespace tt::game
