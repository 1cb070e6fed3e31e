#include "engine/input/Device.h"

#include <SDL.h>

#include <ctime>

namespace tt {

float Device::BatteryLevel() {
  if (batteryOverride) return *batteryOverride;
  int percent = -1;
  const SDL_PowerState state = SDL_GetPowerInfo(nullptr, &percent);
  if (state == SDL_POWERSTATE_UNKNOWN || state == SDL_POWERSTATE_NO_BATTERY || percent < 0) return -1.0f;
  return static_cast<float>(percent) / 100.0f;
}

Device::LocalTime Device::Now() {
  if (timeOverride) return *timeOverride;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min};
}

}  // namespace tt
