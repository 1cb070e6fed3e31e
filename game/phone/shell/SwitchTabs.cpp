/*
 * Moves the phone between its tabs. The lists tabs, tabsRect and tabsCanvas run in parallel: one
 * index means one tab. SwitchToTab shows the wanted tab, hides the others and records the active
 * one, which HideActivePanel, ActiveTab and SwitchToPreviousTab then work from. BackButton turns
 * Escape into a step back, relying on the phone's state noted at the end of the frame before.
 */
#include "game/phone/shell/SwitchTabs.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameStateManager.h"
#include "game/phone/shell/FocusNavigation.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/platform/PlatformSettings.h"
#include "game/input/KeyBindings.h"

namespace tt::game {
namespace {

// The size of the target a tab is drawn on: the phone's screen texture, or the screen.
Vector2 TargetOf(const ui::RectTransform* rect) {
  if (rect)
    if (const ui::Canvas* c = rect->rootCanvas()) return c->targetSize();
  return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

}  // namespace

void SwitchTabs::SwitchToTab(EnumMobileTabs _tab) {
  for (size_t i = 0; i < tabs.size(); ++i) {
    // The rectangle and canvas lists may be shorter than tabs; a missing entry becomes null and
    // just that part is skipped.
    ui::RectTransform* rect = i < tabsRect.size() ? tabsRect[i] : nullptr;
    ui::Canvas* canvas = i < tabsCanvas.size() ? tabsCanvas[i] : nullptr;
    const Vector2 size = TargetOf(rect);
    const Vector3 shown{0.5f * size.x, 0.5f * size.y, 0};
    // On a 1080 by 1920 target a shown tab sits at (540, 960), the centre, and a hidden one at
    // (540, -1920), well outside the visible 0 to 1920.
    const Vector3 hidden{0.5f * size.x, -size.y, 0};
    if (tabs[i] && tabs[i]->tab == _tab) {
      if (canvas) canvas->SetEnabled(true);
      if (rect) rect->transform().SetPosition(shown);
      activeTab = tabs[i];
      activeTabRect = rect;
      activeTabCanvas = canvas;
    } else {
      if (canvas) canvas->SetEnabled(false);
      if (rect) rect->transform().SetPosition(hidden);
    }
  }
  // Done after the loop, when the new tab's canvas is on and the others are off, so the focus is
  // set among the final set of canvases.
  if (activeTab && activeTab->buttonGroup) activeTab->buttonGroup->SetFirstButton();
}

void SwitchTabs::HideActivePanel() {
  // activeTab itself is kept, so ActiveTab still names the tab that was last shown.
  if (activeTabCanvas) activeTabCanvas->SetEnabled(false);
  if (activeTabRect) {
    const Vector2 size = TargetOf(activeTabRect);
    activeTabRect->transform().SetPosition({0.5f * size.x, -size.y, 0});
  }
}

EnumMobileTabs SwitchTabs::ActiveTab() const { return activeTab ? activeTab->tab : EnumMobileTabs::HomeScreen; }

void SwitchTabs::SwitchToPreviousTab(EnumGameState _state) {
  if (!activeTab) return;
  // Chat steps back to messages and messages to home, one level per press. Home and the music
  // player are the roots, where a step back does nothing.
  switch (activeTab->tab) {
    case EnumMobileTabs::HomeScreen:
    case EnumMobileTabs::MusicPlayer:
      return;
    case EnumMobileTabs::LevelChoose:
      SwitchToTab(EnumMobileTabs::MusicPlayer);
      return;
    case EnumMobileTabs::WinScreen:
      SwitchToTab(_state == EnumGameState::FreePlay ? EnumMobileTabs::MusicPlayer : EnumMobileTabs::HomeScreen);
      return;
    case EnumMobileTabs::Settings:
    case EnumMobileTabs::InfoScreen:
    case EnumMobileTabs::MessagesScreen:
    case EnumMobileTabs::BGChoose:
      SwitchToTab(EnumMobileTabs::HomeScreen);
      return;
    case EnumMobileTabs::ChatScreen:
      SwitchToTab(EnumMobileTabs::MessagesScreen);
      return;
  }
}

void SwitchToTabButton::SwitchTabTo() {
  if (switchTabs && whereToSwitch) switchTabs->SwitchToTab(whereToSwitch->tab);
}

void BackButton::Update() {
  if (!Input::GetKeyDown(KeyCode::Escape) || !gameStateManager) return;
  if (platformSettings && platformSettings->Platform() == EnumPlatform::Switch) return;
  // Both flags are needed: if the phone came on during this very frame, wasOn_ is still false and
  // the same key press is not also taken as a step back.
  if (!gameStateManager->mobileIsOn || !wasOn_) return;
  // A screen over the settings (calibration, keys) takes Escape as its own way out.
  if (KeyBindings::OverlayHoldsBackKey() || ui::Dropdown::BackKeyTaken()) return;
  if (switchTabs) switchTabs->SwitchToPreviousTab(gameStateManager->gameState);
  if (mobileSFX) mobileSFX->PlaySFX();
}

// Gives wasOn_ its value before the first Update reads it.
void BackButton::Start() { LateUpdate(); }

// Runs after the frame's Updates, so the next Update sees how this frame ended.
void BackButton::LateUpdate() { wasOn_ = gameStateManager && gameStateManager->mobileIsOn; }

}  // namespace tt::game
