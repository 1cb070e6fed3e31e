/*
 * Eases the phone's rectangle toward one of two points, chosen each frame by mobileIsActive.
 */
#include "game/phone/shell/MoveMobile.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/phone/shell/MobileState.h"

namespace tt::game {

void MoveMobile::Start() {
  const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
  hidePosition = {1.5f * w, 0.5f * h, 0.0f};
  showPosition = {0.5f * w, 0.5f * h, 0.0f};
}

void MoveMobile::Update() {
  if (!mobileRect || !mobileState) return;
  Transform& t = mobileRect->transform();
  const Vector3 target = mobileState->mobileIsActive ? showPosition : hidePosition;
  const Vector3 at = t.position();
  // On a screen 1000 pixels wide the points lie 1000 apart: the first step covers 200, the next
  // 160.
  t.SetPosition(at + (target - at) * kFactor);
}

}  // namespace tt::game
