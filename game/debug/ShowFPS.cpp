#include "game/debug/ShowFPS.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace tt::game {

int ShowFPS::FramesPerSecond(float _deltaTime) {
  if (!(_deltaTime > 0.0f)) return 0;
  // Smoothing approaches 1/60 from above and below in floating point; a hair past a whole number
  // must not show as the next one.
  const double fps = 1.0 / static_cast<double>(_deltaTime);
  const double whole = std::round(fps);
  return static_cast<int>(std::fabs(fps - whole) < 1e-3 ? whole : std::ceil(fps));
}

void ShowFPS::Update() {
  deltaTime = deltaTime + (Time::deltaTime - deltaTime) * 0.1f;
  if (!fpsText) return;
  char buffer[16];
  const int n = std::snprintf(buffer, sizeof buffer, "%d", FramesPerSecond(deltaTime));
  // The label is rebuilt only when the number changes; the text is formatted on the stack.
  fpsText->SetText(std::string_view(buffer, n > 0 ? static_cast<size_t>(n) : 0));
}

int DebugShowResolution::Format(int _width, int _height, char* _out, int _capacity) {
  const int n = std::snprintf(_out, static_cast<size_t>(_capacity), "Resolution: %dx%d", _width, _height);
  return n < 0 ? 0 : (n < _capacity ? n : _capacity - 1);
}

void DebugShowResolution::Update() {
  if (!text) return;
  char buffer[48];
  const int n = Format(Screen::width, Screen::height, buffer, sizeof buffer);
  text->SetText(std::string_view(buffer, static_cast<size_t>(n)));
}

}  // namespace tt::game
