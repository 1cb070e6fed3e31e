#include "game/platform/NintendoInput.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "game/platform/PlatformSettings.h"

namespace tt::game {

NintendoInput::NintendoInput() {
  next_ = first_;
  if (first_) first_->prev_ = this;
  first_ = this;
}

NintendoInput::~NintendoInput() {
  if (prev_) prev_->next_ = next_;
  if (next_) next_->prev_ = prev_;
  if (first_ == this) first_ = next_;
}

void NintendoInput::Poll() {
  for (NintendoInput* n = first_; n; n = n->next_) n->Refresh();
}

void NintendoInput::Awake() { platform_ = PlatformSettings::DetectPlatform(); }

void NintendoInput::ClearFlags() {
  left_ = right_ = up_ = down_ = false;
  x_ = y_ = a_ = b_ = plus_ = false;
  lstickLeft_ = lstickRight_ = lstickUp_ = lstickDown_ = false;
}

void NintendoInput::Refresh() {
  ClearFlags();
  if (platform_ != EnumPlatform::Switch) {
    LstickInUse = false;
    return;
  }

  left_ = Input::GetButtonDown(GamepadButton::DpadLeft);
  right_ = Input::GetButtonDown(GamepadButton::DpadRight);
  up_ = Input::GetButtonDown(GamepadButton::DpadUp);
  down_ = Input::GetButtonDown(GamepadButton::DpadDown);
  // The console names its face buttons by letter: A on the right, B at the bottom, X on top, Y on the left.
  a_ = Input::GetButtonDown(GamepadButton::FaceRight);
  b_ = Input::GetButtonDown(GamepadButton::FaceBottom);
  x_ = Input::GetButtonDown(GamepadButton::FaceTop);
  y_ = Input::GetButtonDown(GamepadButton::FaceLeft);
  plus_ = Input::GetButtonDown(GamepadButton::Start);

  const Vector2 stick = Input::leftStick();
  const float ax = std::fabs(stick.x);
  const float ay = std::fabs(stick.y);
  const float reach = std::max(ax, ay);
  if (LstickInUse) {
    if (reach < stickReleaseThreshold) LstickInUse = false;
    return;
  }
  if (!(reach >= stickPressThreshold)) return;  // also rejects a NaN axis
  LstickInUse = true;
  // One push names one direction: the axis pushed further wins, a tie goes to the horizontal.
  if (ax >= ay) {
    (stick.x > 0.0f ? lstickRight_ : lstickLeft_) = true;
  } else {
    (stick.y > 0.0f ? lstickUp_ : lstickDown_) = true;
  }
}

}  // namespace tt::game
