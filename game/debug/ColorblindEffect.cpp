#include "game/debug/ColorblindEffect.h"

namespace tt::game {

void ColorblindEffect::UseSetting(ColorVision _vision) {
  colorblindEnabled = _vision != ColorVision::Normal;
  if (colorblindEnabled) colorblindMat = _vision;
}

void ColorblindEffect::OnEnable() { LateUpdate(); }

// Drawing follows the late pass, so the frame drawn next shows the flag as it is now.
void ColorblindEffect::LateUpdate() {
  ColorFilter& frame = ColorFilter::Frame();
  const ColorVision want = colorblindEnabled ? colorblindMat : ColorVision::Normal;
  if (frame.vision() != want) frame.Set(want);
}

void ColorblindEffect::OnDisable() { ColorFilter::Frame().Set(ColorVision::Normal); }

}  // namespace tt::game
