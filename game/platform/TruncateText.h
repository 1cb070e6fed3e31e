#pragma once
#include <string>
#include <string_view>

#include "game/types/Enums.h"

namespace tt::game {

// Shortens labels by the shape the screen has, or is about to take, so long track names fit.
class TruncateText {
 public:
  // What the length depends on: the screen's size in pixels, whether the device is held in landscape,
  // and the player's orientation setting.
  struct Surroundings {
    int width = 0;
    int height = 0;
    bool deviceLandscape = false;
    EnumOrientations orientation = EnumOrientations::Auto;
  };

  // `_string` cut to a length that grows with the screen's width-to-height ratio (exactly `_length`
  // characters on a 9:16 portrait screen) and ended with "..." when it was cut. Reads the screen, the
  // device and the orientation setting of the save record.
  static std::string ShowPart(std::string_view _string, int _length);
  static std::string ShowPart(std::string_view _string, int _length, const Surroundings& _surroundings);

  // How many characters of a `_length` label fit in those surroundings (never below 0).
  static int VisibleLength(int _length, const Surroundings& _surroundings);

  // The surroundings now: the device's physical orientation as the platform reports it (on the
  // desktop the window's shape); only the two landscape readings count as landscape.
  static Surroundings Current();
};

}  // namespace tt::game
