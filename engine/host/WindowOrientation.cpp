/*
 * Resizes the window to a locked orientation when a new request came in or the user resized it,
 * and leaves fullscreen and maximised windows alone.
 */
#include "engine/host/WindowOrientation.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/input/DeviceOrientation.h"

namespace tt::host_detail {

bool WindowOrientation::Apply(SDL_Window* window, bool userResized) {
  const uint64_t count = DeviceOrientationInfo::RequestCount();
  // Comparing counts rather than modes makes a repeated request for the same mode fresh again.
  const bool fresh = count != seen_;
  seen_ = count;
  const ScreenOrientationMode mode = DeviceOrientationInfo::Requested();
  if ((!fresh && !userResized) || mode == ScreenOrientationMode::AutoRotation) return false;
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return false;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  int nw = w, nh = h;
  DeviceOrientationInfo::ShapeFor(mode, nw, nh);
  // A pixel or two off is the window manager's rounding, not a new shape.
  if (std::abs(nw - w) <= 2 && std::abs(nh - h) <= 2) return false;
  SDL_SetWindowSize(window, nw, nh);
  return true;
}

}  // namespace tt::host_detail
