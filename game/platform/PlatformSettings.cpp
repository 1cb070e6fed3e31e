/*
 * Selects the console if either the request or the real host says so, and stores that answer at
 * Awake for later readers.
 */
#include "game/platform/PlatformSettings.h"

#include "engine/core/Application.h"

namespace tt::game {

EnumPlatform PlatformSettings::DetectPlatform() {
  const bool onConsole =
      requestedPlatform == EnumPlatform::Switch || Application::platform == RuntimePlatform::Switch;
  return onConsole ? EnumPlatform::Switch : EnumPlatform::Mobile;
}

void PlatformSettings::Awake() { platform = DetectPlatform(); }

}  // namespace tt::game
