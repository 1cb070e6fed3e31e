#pragma once
#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"

namespace tt::ui {
class RectTransform;
}

namespace tt::game {

class EndLevelController;

// The ending's skip: held (pointer or Return) for holdTime it asks the film to leave. Letting go
// early starts the count again.
class LongClickButton : public Component, public ui::PointerHandler {
 public:
  float holdTime = 1.0f;
  ui::RectTransform* fillImage = nullptr;
  EndLevelController* endLevelController = nullptr;
  float holdTimer = 0.0f;
  bool holdDown = false;

  uint32_t pointerEvents() const override { return Down | Up; }
  void OnPointerDown(ui::PointerEventData&) override { holdDown = true; }
  void OnPointerUp(ui::PointerEventData&) override { holdDown = false; }

  void Update() override;
};

}  // namespace tt::game
