#pragma once
#include <cstdint>

struct SDL_Window;

namespace tt::host_detail {

// Shapes the desktop window as the game's screen-orientation request asks: portrait 9:16,
// landscape 16:9, auto as the user drags it. A locked shape is put back after the user resizes.
// True when the window size was changed.
class WindowOrientation {
 public:
  bool Apply(SDL_Window* window, bool userResized);

 private:
  uint64_t seen_ = 0;
};

}  // namespace tt::host_detail
