#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class Image;
class RectTransform;
}  // namespace tt::ui

namespace tt::game {

// The loading screen's spinning circle, its colour running round the rainbow.
class CircleProgress : public Component {
 public:
  void Start() override;
  void Update() override;

  // The hue at a game time: time · 3 bounced between 0 and 1.
  static float HueAt(double _time);

 private:
  ui::RectTransform* rectComponent = nullptr;
  ui::Image* image = nullptr;
  float rotateSpeed = 200.0f;
  float alpha = 1.0f;
};

}  // namespace tt::game
