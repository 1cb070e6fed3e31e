#pragma once
#include <array>

#include "engine/core/Component.h"
#include "game/input/KeyBindings.h"
#include "game/settings/PanelTexts.h"

namespace tt {
class GameObject;
}
namespace tt::ui {
class Button;
class Selectable;
class Text;
}  // namespace tt::ui

namespace tt::game {

class InputSettingsManager;
class LanguageSettings;

// The key rebinding screen: one button per action showing its key; pressing one waits for the next
// key, which becomes that action's (a key bound to another action swaps with it). Escape cancels the
// wait, or, when nothing is waited for, leaves the screen. Every change is written at once.
class ControlsPanel : public Component {
 public:
  InputSettingsManager* inputSettings = nullptr;
  GameObject* screen = nullptr;
  std::array<ui::Button*, kKeyActionCount> actionButtons{};
  std::array<ui::Text*, kKeyActionCount> actionLabels{};
  ui::Text* statusText = nullptr;
  ui::Button* defaultsButton = nullptr;
  ui::Button* doneButton = nullptr;
  ui::Selectable* returnFocusTo = nullptr;
  LanguageSettings* languageSettings = nullptr;  // the language in force when it opens
  PanelTexts texts;

  bool IsOpen() const { return open_; }
  bool Waiting() const { return waiting_; }
  KeyAction WaitingFor() const { return action_; }

  void Open();
  void Close();
  // Waits for the next key for `_action`.
  void Listen(KeyAction _action);
  void CancelListening();
  void RestoreDefaults();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static const char* ActionTextId(KeyAction _action);

 private:
  void Refresh();
  void StopWaiting();
  bool open_ = false;
  bool waiting_ = false;
  bool refused_ = false;
  KeyAction action_ = KeyAction::HitLeft;
  bool navigationWas_ = true;
  long listenFrame_ = -1;  // the press that asked for a key is not the key
};

}  // namespace tt::game
