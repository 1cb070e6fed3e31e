#include "engine/input/Device.h"

#include <SDL.h>

#include <ctime>

namespace tt {

float Device::BatteryLevel() {
  if (batteryOverride) return *batteryOverride;
  // Asking reads the system's power files; a charge moves slowly, so once a second is enough and
  // the gauge's per-frame question costs nothing.
  static Uint64 askedAt = 0;
  static float level = -1.0f;
  const Uint64 now = SDL_GetTicks64();
  if (askedAt != 0 && now - askedAt < 1000) return level;
  askedAt = now == 0 ? 1 : now;
  int percent = -1;
  const SDL_PowerState state = SDL_GetPowerInfo(nullptr, &percent);
  level = (state == SDL_POWERSTATE_UNKNOWN || state == SDL_POWERSTATE_NO_BATTERY || percent < 0)
              ? -1.0f
              : static_cast<float>(percent) / 100.0f;
  return level;
}

Device::LocalTime Device::Now() {
  if (timeOverride) return *timeOverride;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min};
}

}  // namespace tt
