#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"

namespace tt::ui {
class Slider;
}

namespace tt::game {

using FloatEvent = Event<float>;

// Turns a slider's continuous changes into one event per release of the pointer or loss of focus.
class SliderOnChangeValue : public Component, public ui::PointerHandler {
 public:
  FloatEvent onValueChange;

  float Value() const { return value; }

  void Start() override;
  void Update() override;
  uint32_t pointerEvents() const override { return Up; }
  void OnPointerUp(ui::PointerEventData&) override { Commit(); }

 private:
  void Commit();
  ui::Slider* slider = nullptr;
  float value = 0.0f;
  float valueBefore = 0.0f;
  bool isCurrentGO = false;
};

}  // namespace tt::game
