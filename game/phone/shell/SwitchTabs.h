#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::ui {
class Canvas;
class RectTransform;
}  // namespace tt::ui

namespace tt::game {

class ButtonGroup;
class GameStateManager;
class MobileSFX;
class PlatformSettings;

// On each tab's root: which tab it is and where its focus starts.
class MobileTabInfo : public Component {
 public:
  EnumMobileTabs tab = EnumMobileTabs::HomeScreen;
  ButtonGroup* buttonGroup = nullptr;
};

// Shows one of the phone's tabs at a time. The three lists run in parallel, one entry per tab.
class SwitchTabs : public Component {
 public:
  std::vector<MobileTabInfo*> tabs;
  std::vector<ui::RectTransform*> tabsRect;
  std::vector<ui::Canvas*> tabsCanvas;
  MobileTabInfo* activeTab = nullptr;
  ui::RectTransform* activeTabRect = nullptr;
  ui::Canvas* activeTabCanvas = nullptr;

  // Shows every entry of that tab (the last one becomes the active tab), hides the others, and gives
  // the focus to the active tab's first button. A tab no entry carries hides them all and keeps the
  // former active tab.
  void SwitchToTab(EnumMobileTabs _tab);
  // Hides the shown tab; `activeTab` keeps its value.
  void HideActivePanel();
  // The back key's table.
  void SwitchToPreviousTab(EnumGameState _state);
  EnumMobileTabs ActiveTab() const;
};

// On a button that leads to another tab; its click is bound to SwitchTabTo.
class SwitchToTabButton : public Component {
 public:
  SwitchTabs* switchTabs = nullptr;
  MobileTabInfo* whereToSwitch = nullptr;
  void SwitchTabTo();
};

// Escape (the system back key on a phone) goes back one tab while the phone is open.
class BackButton : public Component {
 public:
  SwitchTabs* switchTabs = nullptr;
  MobileSFX* mobileSFX = nullptr;
  GameStateManager* gameStateManager = nullptr;
  PlatformSettings* platformSettings = nullptr;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  // Whether the phone was already open when this frame began: the key that opens the phone in a
  // frame is not also a back press in it, whichever component reads it first.
  bool wasOn_ = false;
};

}  // namespace tt::game
