#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt::ui {
class Image;
}

namespace tt::game {

// The loading logo's tint, swinging from one colour to the other and back.
class LogoFillFlash : public Component {
 public:
  ui::Image* image = nullptr;
  Color colorMin{1, 1, 1, 1};
  Color colorMax{1, 1, 1, 1};

  void Update() override;
  float phase() const { return angle; }

 private:
  float angle = 0.0f;
  float speed = 3.0f;
};

}  // namespace tt::game
