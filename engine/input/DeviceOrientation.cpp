/*
 * Reports the device's orientation, from SDL on Android and otherwise from whether Screen is wider
 * than high, and records the game's orientation requests for a host to poll.
 */
#include "engine/input/DeviceOrientation.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/input/Input.h"

namespace tt {

DeviceOrientation DeviceOrientationInfo::Current() {
  if (currentOverride) return *currentOverride;
  if (Application::platform == RuntimePlatform::Android && SDL_WasInit(SDL_INIT_VIDEO)) {
    switch (SDL_GetDisplayOrientation(0)) {
      case SDL_ORIENTATION_PORTRAIT:
        return DeviceOrientation::Portrait;
      case SDL_ORIENTATION_PORTRAIT_FLIPPED:
        return DeviceOrientation::PortraitUpsideDown;
      case SDL_ORIENTATION_LANDSCAPE:
        return DeviceOrientation::LandscapeLeft;
      case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
        return DeviceOrientation::LandscapeRight;
      default:
        return DeviceOrientation::Unknown;
    }
  }
  return Screen::width > Screen::height ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait;
}

void DeviceOrientationInfo::RequestScreenOrientation(ScreenOrientationMode mode) {
  requested_ = mode;
  // Counted even if the mode is unchanged, so a host comparing RequestCount notices a repeated
  // request.
  ++requests_;
}

void DeviceOrientationInfo::ShapeFor(ScreenOrientationMode mode, int& width, int& height) {
  if (mode == ScreenOrientationMode::AutoRotation) return;
  const int longer = std::max({width, height, 16});
  // Adding 8 before dividing by 16 rounds to nearest: 960 gives 8648 / 16 = 540, and 1000 gives
  // 9008 / 16 = 563 rather than 562.
  const int shorter = std::max(1, (longer * 9 + 8) / 16);
  if (mode == ScreenOrientationMode::Portrait) {
    width = shorter;
    height = longer;
  } else {
    width = longer;
    height = shorter;
  }
}

}  // namespace tt
