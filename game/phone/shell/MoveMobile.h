#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt::ui {
class RectTransform;
}

namespace tt::game {

class MobileState;

// Slides the phone's rectangle in from the right edge while the phone is live and out again when it
// is not. Each frame covers a fifth of the remaining distance, so the slide slows as it arrives; the
// step is per frame on purpose, not per second.
class MoveMobile : public Component {
 public:
  MobileState* mobileState = nullptr;
  ui::RectTransform* mobileRect = nullptr;
  // Screen pixels, taken once before the first frame: a later change of window size keeps them.
  Vector3 hidePosition{};
  Vector3 showPosition{};

  static constexpr float kFactor = 0.2f;

  void Start() override;
  void Update() override;
};

}  // namespace tt::game
