#include "game/platform/SecsToMin.h"

#include <cmath>
#include <cstdio>

namespace tt::game {

std::string SecsToMin::SecondsToMinutes(float _secs) {
  float minutes = std::floor(_secs / 60.0f);
  const float rest = _secs - minutes * 60.0f;
  // The default rounding mode takes a half to the even neighbour.
  float seconds = std::nearbyint(rest);
  // 119.6 s rounds up to a full minute; show it as 2:00 rather than 1:60.
  if (seconds >= 60.0f) {
    minutes += 1.0f;
    seconds -= 60.0f;
  }
  // Adding zero turns a negative zero into a plain one, so 0 never reads "-0".
  char text[64];
  std::snprintf(text, sizeof text, "%.0f:%02.0f", static_cast<double>(minutes + 0.0f),
                static_cast<double>(seconds + 0.0f));
  return text;
}

}  // namespace tt::game
