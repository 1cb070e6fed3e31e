#pragma once

namespace tt {

// Frame clock, written by the host once per frame before any component runs.
struct Time {
  static inline float deltaTime = 0.0f;  // seconds of the last frame
  static inline double time = 0.0;       // seconds since start
  static inline long frameCount = 0;

  static void Advance(float dt) {
    deltaTime = dt;
    time += dt;
    ++frameCount;
  }
  static void Reset() {
    deltaTime = 0.0f;
    time = 0.0;
    frameCount = 0;
  }
};

}  // namespace tt
