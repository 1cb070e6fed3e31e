/*
 * Runs the wait for a new key on top of an open screen: Listen claims the keyboard through
 * KeyBindings::keysTaken and turns focus navigation off, Update polls for the key each frame, and
 * StopWaiting gives both back. Binding, cancelling, restoring the defaults and closing all go
 * through StopWaiting, so none of them leaves the keys claimed. Refresh rewrites the labels from
 * the bindings in force and does nothing while the screen is closed.
 */
#include "game/settings/ControlsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/settings/InputSettingsManager.h"
#include "game/settings/LanguageSettings.h"

namespace tt::game {

const char* ControlsPanel::ActionTextId(KeyAction _action) {
  switch (_action) {
    case KeyAction::HitLeft:
      return "controls.hitLeft";
    case KeyAction::HitCenter:
      return "controls.hitCenter";
    case KeyAction::HitCenterSecond:
      return "controls.hitCenterSecond";
    case KeyAction::HitRight:
      return "controls.hitRight";
    case KeyAction::Pause:
      return "controls.pause";
    case KeyAction::Restart:
    case KeyAction::Count:
      break;
  }
  return "controls.restart";
}

void ControlsPanel::OnEnable() {
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) {
    texts.language = l;
    Refresh();
  });
}

void ControlsPanel::OnDisable() {
  LanguageSettings::OnLanguageChange.Remove(this);
  if (open_) Close();
}

void ControlsPanel::Open() {
  if (open_) return;
  if (languageSettings) texts.language = languageSettings->language;
  open_ = true;
  refused_ = false;
  KeyBindings::OverlayOpened();
  if (screen) screen->SetActive(true);
  Refresh();
  if (auto* es = ui::EventSystem::current(); es && actionButtons[0]) es->SetSelectedGameObject(actionButtons[0]->gameObject());
}

void ControlsPanel::Close() {
  if (!open_) return;
  // Comes first so that closing in the middle of a wait still releases the keys and navigation.
  StopWaiting();
  open_ = false;
  KeyBindings::OverlayClosed();
  if (screen) screen->SetActive(false);
  if (auto* es = ui::EventSystem::current(); es && returnFocusTo && returnFocusTo->gameObject()->activeInHierarchy())
    es->SetSelectedGameObject(returnFocusTo->gameObject());
}

void ControlsPanel::Listen(KeyAction _action) {
  if (!open_ || _action >= KeyAction::Count) return;
  // Listen may be called again for another action during a wait. The navigation state is saved
  // only the first time; a second save would store the false set here and leave navigation off for
  // good.
  if (!waiting_) {
    // The arrows and Return are keys to bind now, not focus moves and presses.
    if (auto* es = ui::EventSystem::current()) {
      navigationWas_ = es->sendNavigationEvents;
      es->sendNavigationEvents = false;
    }
  }
  waiting_ = true;
  refused_ = false;
  action_ = _action;
  listenFrame_ = Time::frameCount;
  KeyBindings::keysTaken = true;
  Refresh();
}

void ControlsPanel::StopWaiting() {
  if (!waiting_) return;
  waiting_ = false;
  KeyBindings::keysTaken = false;
  if (auto* es = ui::EventSystem::current()) es->sendNavigationEvents = navigationWas_;
}

void ControlsPanel::CancelListening() {
  StopWaiting();
  refused_ = false;
  Refresh();
}

void ControlsPanel::RestoreDefaults() {
  StopWaiting();
  refused_ = false;
  if (inputSettings) inputSettings->SetBindings(KeyBindings::Defaults());
  Refresh();
}

void ControlsPanel::Update() {
  if (!open_) return;
  if (!ScreenShown(screen)) {
    Close();
    return;
  }
  if (!waiting_) {
    if (Input::GetKeyDown(KeyCode::Escape)) Close();
    return;
  }
  if (Time::frameCount == listenFrame_) return;
  if (Input::GetKeyDown(KeyCode::Escape)) {
    CancelListening();
    return;
  }
  // A controller has no keys to give: any of its buttons gives up the wait.
  for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
    if (Input::GetButtonDown(static_cast<GamepadButton>(b))) {
      CancelListening();
      return;
    }
  // Keys are tried in KeyCode order and the first one pressed this frame decides; others pressed
  // with it are ignored.
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
    const auto key = static_cast<KeyCode>(k);
    if (!Input::GetKeyDown(key)) continue;
    // A key that cannot be bound does not end the wait: the status text gains a second line and
    // the next press is tried.
    if (!KeyBindings::Bindable(key)) {
      refused_ = true;
      Refresh();
      return;
    }
    // Works on a copy, so the bindings in force change only through SetBindings. Without
    // inputSettings the new key is dropped and the old label returns.
    KeyBindings keys = inputSettings ? inputSettings->Values().keys : KeyBindings::Active();
    keys.Bind(action_, key);
    const KeyAction bound = action_;
    // Ends the wait before Refresh, which would otherwise still show "..." in place of the new
    // key.
    StopWaiting();
    refused_ = false;
    if (inputSettings) inputSettings->SetBindings(keys);
    Refresh();
    if (auto* es = ui::EventSystem::current(); es && actionButtons[static_cast<std::size_t>(bound)])
      es->SetSelectedGameObject(actionButtons[static_cast<std::size_t>(bound)]->gameObject());
    return;
  }
}

void ControlsPanel::Refresh() {
  if (!open_) return;
  const KeyBindings& keys = inputSettings ? inputSettings->Values().keys : KeyBindings::Active();
  for (std::size_t i = 0; i < kKeyActionCount; ++i) {
    const auto action = static_cast<KeyAction>(i);
    if (!actionLabels[i]) continue;
    const std::string key = waiting_ && action == action_ ? "..." : KeyLabel(keys.KeyFor(action));
    actionLabels[i]->SetText(texts.Get(ActionTextId(action)) + ": " + key);
  }
  if (statusText) {
    if (waiting_)
      statusText->SetText(texts.Format("controls.press", texts.Get(ActionTextId(action_))) +
                          (refused_ ? "\n" + texts.Get("controls.refused") : ""));
    else
      statusText->SetText(texts.Get("controls.hint"));
  }
}

}  // namespace tt::game
