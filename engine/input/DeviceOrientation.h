#pragma once
#include <cstdint>
#include <optional>

namespace tt {

// How the device is held, as phones report it.
enum class DeviceOrientation : uint8_t {
  Unknown,
  Portrait,
  PortraitUpsideDown,
  LandscapeLeft,
  LandscapeRight,
  FaceUp,
  FaceDown
};

// What the game asks of the drawn screen.
enum class ScreenOrientationMode : uint8_t { AutoRotation, Portrait, LandscapeLeft };

struct DeviceOrientationInfo {
  // On a phone the physical orientation the system reports; on the desktop the window's shape
  // (wider than high is landscape).
  static DeviceOrientation Current();
  static inline std::optional<DeviceOrientation> currentOverride;  // tests stand in for the device

  // Hosts apply the latest request: the desktop shapes its window (portrait 9:16, landscape 16:9,
  // auto leaves the shape to the user).
  static void RequestScreenOrientation(ScreenOrientationMode mode);
  static ScreenOrientationMode Requested() { return requested_; }
  static uint64_t RequestCount() { return requests_; }  // grows with every request

  // The window size that shows `mode` with the longer side of (width, height) kept; auto keeps both.
  static void ShapeFor(ScreenOrientationMode mode, int& width, int& height);

 private:
  static inline ScreenOrientationMode requested_ = ScreenOrientationMode::AutoRotation;
  static inline uint64_t requests_ = 0;
};

}  // namespace tt
