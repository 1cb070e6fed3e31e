/*
 * Compares the slider with the last reported value when the pointer goes up or the selection
 * leaves it, and raises the event only on a difference.
 */
#include "game/settings/SliderOnChangeValue.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace tt::game {

void SliderOnChangeValue::Start() {
  slider = GetComponent<ui::Slider>();
  // Setting both keeps the starting position from counting as a change.
  if (slider) value = valueBefore = slider->value();
}

void SliderOnChangeValue::Update() {
  const ui::EventSystem* events = ui::EventSystem::current();
  if (events && events->currentSelectedGameObject() == gameObject()) {
    isCurrentGO = true;
  } else if (isCurrentGO) {
    Commit();
    isCurrentGO = false;
  }
}

void SliderOnChangeValue::Commit() {
  if (!slider) return;
  value = slider->value();
  if (value != valueBefore) {
    valueBefore = value;
    onValueChange.Raise(value);
  }
}

}  // namespace tt::game
