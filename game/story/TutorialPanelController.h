#pragma once
#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::ui {
class FontChain;
class Image;
class RectTransform;
class Text;
}  // namespace tt::ui

namespace tt::game {

struct TextSO;
class NintendoInput;
class PlatformSettings;
class TutorialManager;

// One tutorial panel: a pulsing dim background, an instruction that fades in and a pulsing pointer
// (a hand on touch screens, the console key on the console), waiting for its one direction.
class TutorialPanelController : public Component {
 public:
  ui::Image* background = nullptr;
  float backgroundAlphaMin = 0.3f;
  float backgroundAlphaMax = 0.7f;
  ui::Text* text = nullptr;
  ui::RectTransform* hand = nullptr;
  ui::Image* handImage = nullptr;
  float handDeltaSize = 0.1f;
  ui::RectTransform* key = nullptr;
  ui::Image* keyImage = nullptr;
  float keyDeltaSize = 0.1f;
  // The desktop's arrow key drawn as a key cap beside the hand; pulses with it. Not on the console.
  ui::RectTransform* keyboardKey = nullptr;
  ui::Image* keyboardKeyImage = nullptr;
  GameObject* button = nullptr;
  bool panelIsOn = false;
  bool panelIsDeactivated = true;
  int panelNumber = 1;  // 1 left, 2 centre, 3 right
  float timerMax = 0.5f;
  float timerFadeMax = 0.2f;
  float timer = 0.0f;
  float angle = 0.0f;
  const TextSO* touchText = nullptr;
  const TextSO* pressText = nullptr;
  PlatformSettings* platformSettings = nullptr;
  TutorialManager* tutorialManager = nullptr;
  NintendoInput* nintendo = nullptr;

  ui::RectTransform* rect = nullptr;
  ui::Image* image = nullptr;
  float deltaSize = 0.0f;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void ActivatePanel(bool _toActivate);
  // The instruction in `_language`, for this platform.
  void UpdateText(EnumLanguages _language);
  void UpdateFont(const ui::FontChain* _font);

 private:
  bool Console() const;
  bool DirectionGiven() const;
  void Pulse();
  void FadeOut();
  void SetPointerScale(float s);
  void SetDrawn(bool on);
};

}  // namespace tt::game
