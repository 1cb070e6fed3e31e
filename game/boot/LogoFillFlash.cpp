/*
 * Advances an angle by frame time and blends the image's colour between two bounds by its absolute
 * sine.
 */
#include "game/boot/LogoFillFlash.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace tt::game {

void LogoFillFlash::Update() {
  angle += Time::deltaTime * speed;
  if (!image) return;
  // At speed 3 one swing takes pi/3 seconds.
  const float t = std::fabs(std::sin(angle));
  image->color = {colorMin.r + (colorMax.r - colorMin.r) * t, colorMin.g + (colorMax.g - colorMin.g) * t,
                  colorMin.b + (colorMax.b - colorMin.b) * t, colorMin.a + (colorMax.a - colorMin.a) * t};
}

}  // namespace tt::game
