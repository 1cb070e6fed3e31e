#pragma once
#include <functional>

namespace tt {

// Short rumbles on the connected game controllers. With no controller, or one without rumble
// motors, a request does nothing and reports nothing: haptics are a nicety, never a failure.
class Haptics {
 public:
  // The service's main switch (the game sets it once at start); off, every request is dropped.
  static void SetEnabled(bool on);
  static bool Enabled();

  // Rumbles every connected controller for `milliseconds`: `low` drives the heavy motor and `high`
  // the light one, each 0..1 (clamped). Returns how many controllers took it.
  static int Rumble(float low, float high, int milliseconds);

  // Tests and tools watch the requests that reach the devices here (after the switch and the
  // clamping); an empty function removes the watcher.
  using Watcher = std::function<void(float low, float high, int milliseconds)>;
  static void SetWatcher(Watcher watcher);
};

}  // namespace tt
