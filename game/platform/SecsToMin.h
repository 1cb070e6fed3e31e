#pragma once
#include <string>

namespace tt::game {

// Track lengths as the music player and the win screen show them.
class SecsToMin {
 public:
  // "m:ss", the seconds rounded to the nearest whole one (a half to the even one).
  static std::string SecondsToMinutes(float _secs);
};

}  // namespace tt::game
