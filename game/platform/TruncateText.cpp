#include "game/platform/TruncateText.h"

#include <cmath>
#include <limits>

#include "engine/input/DeviceOrientation.h"
#include "engine/input/Input.h"
#include "game/persistence/SaveData.h"

namespace tt::game {
namespace {
constexpr float kPortraitRatio = 0.5625f;  // 9:16

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// Byte offset just past the first `count` characters, or npos if the text has no more than that.
// Characters are counted as code points, so a cut never splits one in half.
size_t CutOffset(std::string_view text, int count) {
  int seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsContinuationByte(text[i])) continue;
    if (seen == count) return i;
    ++seen;
  }
  return std::string_view::npos;
}
}  // namespace

int TruncateText::VisibleLength(int _length, const Surroundings& _surroundings) {
  // A window with no size yet has no shape to go by; use the one the lengths were chosen for.
  if (_surroundings.width <= 0 || _surroundings.height <= 0) return _length > 0 ? _length : 0;

  float x = static_cast<float>(_surroundings.width) / static_cast<float>(_surroundings.height);
  // Take the ratio the screen will have once a pending rotation has happened, unless the setting
  // holds the screen in its present shape.
  if (!_surroundings.deviceLandscape && x > 1.0f &&
      _surroundings.orientation != EnumOrientations::Horizontal) {
    x = 1.0f / x;
  } else if (_surroundings.deviceLandscape && x < 1.0f &&
             _surroundings.orientation != EnumOrientations::Vertical) {
    x = 1.0f / x;
  }
  x = x / kPortraitRatio;
  const float n = std::floor(x * x * static_cast<float>(_length));
  if (!(n > 0.0f)) return 0;
  if (n >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(n);
}

std::string TruncateText::ShowPart(std::string_view _string, int _length, const Surroundings& _surroundings) {
  const size_t cut = CutOffset(_string, VisibleLength(_length, _surroundings));
  if (cut == std::string_view::npos) return std::string(_string);
  std::string result;
  result.reserve(cut + 3);
  result.append(_string.substr(0, cut));
  result.append("...");
  return result;
}

std::string TruncateText::ShowPart(std::string_view _string, int _length) {
  return ShowPart(_string, _length, Current());
}

TruncateText::Surroundings TruncateText::Current() {
  Surroundings now;
  now.width = Screen::width;
  now.height = Screen::height;
  const DeviceOrientation held = DeviceOrientationInfo::Current();
  now.deviceLandscape = held == DeviceOrientation::LandscapeLeft || held == DeviceOrientation::LandscapeRight;
  now.orientation = static_cast<EnumOrientations>(SaveData::current().orientation);
  return now;
}

}  // namespace tt::game
