#pragma once
#include "engine/core/Component.h"
#include "game/settings/PanelTexts.h"

namespace tt::ui {
class Text;
}

namespace tt::game {

class InputSettingsManager;

// The settings' two offset rows: a value between a minus and a plus button, in steps of `step` ms.
class OffsetRows : public Component {
 public:
  InputSettingsManager* inputSettings = nullptr;
  ui::Text* audioValue = nullptr;
  ui::Text* visualValue = nullptr;
  int step = 5;
  PanelTexts texts;

  void StepAudio(int _steps);
  void StepVisual(int _steps);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void Refresh();
};

}  // namespace tt::game
