#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class Text;
}

namespace tt::game {

// A label with the frame rate, from a smoothed frame time.
class ShowFPS : public Component {
 public:
  ui::Text* fpsText = nullptr;
  float deltaTime = 0.0f;

  void Update() override;
  // The whole number shown for a smoothed frame time.
  static int FramesPerSecond(float _deltaTime);
};

// A label with the screen's size in pixels.
class DebugShowResolution : public Component {
 public:
  ui::Text* text = nullptr;

  void Update() override;
  // The label's text for a screen size, written into `_out` (at least 40 bytes); returns its length.
  static int Format(int _width, int _height, char* _out, int _capacity);
};

}  // namespace tt::game
