#pragma once
#include <optional>

namespace tt {

// What the device tells about itself: the battery's charge and the local time.
struct Device {
  // The charge 0..1, or a negative value when the device has no battery or does not say.
  static float BatteryLevel();
  struct LocalTime {
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
  };
  static LocalTime Now();

  // Tests set these to stand in for the device; unset, the device is asked.
  static inline std::optional<float> batteryOverride;
  static inline std::optional<LocalTime> timeOverride;
};

}  // namespace tt
