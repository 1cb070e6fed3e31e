#include "game/boot/CircleProgress.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/platform/HSBColor.h"

namespace tt::game {

float CircleProgress::HueAt(double _time) {
  // Rising over a third of a second, falling over the next.
  const double x = std::fmod(_time * 3.0, 2.0);
  return static_cast<float>(x <= 1.0 ? x : 2.0 - x);
}

void CircleProgress::Start() {
  rectComponent = GetComponent<ui::RectTransform>();
  image = GetComponent<ui::Image>();
  if (image) alpha = image->color.a;
}

void CircleProgress::Update() {
  Transform& t = transform();
  // Kept within one turn so a long load does not lose precision in the angle.
  t.localEulerAngles.z = std::fmod(t.localEulerAngles.z - rotateSpeed * Time::deltaTime, 360.0f);
  if (image) image->color = HSBColor(HueAt(Time::time), 1.0f, 1.0f, alpha).ToColor();
}

}  // namespace tt::game
