/*
 * Polls the device orientation and raises an event when an accepted reading differs from the last
 * one.
 */
#include "game/platform/ScreenOrientation.h"

namespace tt::game {

void ScreenOrientation::Update() {
  const DeviceOrientation o = DeviceOrientationInfo::Current();
  const bool counts = o == DeviceOrientation::Portrait || o == DeviceOrientation::LandscapeLeft ||
                      o == DeviceOrientation::LandscapeRight;
  if (!counts || o == currentOrientation) return;
  // Raised before the new value is stored, so a listener reading CurrentOrientation during the
  // event still gets the former one.
  OnScreenRotation.Raise();
  currentOrientation = o;
}

}  // namespace tt::game
