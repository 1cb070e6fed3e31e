#pragma once
// A player's hand on the real main scene's phone: looks at the tab the phone shows once it has
// opened and turned, and presses the buttons on it by name, as a finger would, a frame at a time.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "game/core/GameStateManager.h"
#include "game/phone/shell/Mobile3DController.h"
#include "game/phone/shell/MobileState.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/platform/NintendoInput.h"
#include "scenes/MainScene.h"
#include "scenes/MainScenePhone.h"

namespace tt::testing_scene {

inline GameObject* FindBelow(GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  Transform& t = root->transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject* child = t.GetChild(i)->gameObject();
    if (child->name == name) return child;
    if (GameObject* deeper = FindBelow(child, name)) return deeper;
  }
  return nullptr;
}

class PhoneWalk {
 public:
  explicit PhoneWalk(Scene* scene) : scene_(scene) {
    state_ = scene->FindObjectOfType<game::GameStateManager>();
    tabs_ = scene->FindObjectOfType<game::SwitchTabs>();
    mobileState_ = scene->FindObjectOfType<game::MobileState>();
    mobile3D_ = scene->FindObjectOfType<game::Mobile3DController>();
  }

  void Frame(KeyCode key = KeyCode::None) {
    Input::BeginFrame();
    for (KeyCode k : {KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow, KeyCode::Escape, KeyCode::R,
                      KeyCode::Return})
      Input::FeedKey(k, k == key);
    game::NintendoInput::Poll();
    RunEngineFrame(1.0f / 60.0f, draw_, drawContext_);
    ++frames_;
  }
  // Each frame drawn as a host draws it (null: not drawn, as a headless run without pictures).
  void DrawWith(void (*draw)(void*), void* context) {
    draw_ = draw;
    drawContext_ = context;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // The phone is open, turned and showing a tab a finger can use.
  bool PhoneReady() const {
    return mobileState_->mobileIsActive && mobile3D_->endedRotate && state_->mobileIsOn && tabs_->activeTab;
  }
  bool Shows(game::EnumMobileTabs tab) const { return PhoneReady() && tabs_->ActiveTab() == tab; }

  // Frames until the phone shows `tab`, at most `limit`.
  bool WaitFor(game::EnumMobileTabs tab, int limit = 60 * 600) {
    for (int i = 0; i < limit; ++i) {
      if (Shows(tab)) return true;
      Frame();
    }
    return Shows(tab);
  }

  GameObject* InTab(game::EnumMobileTabs tab, std::string_view name) const {
    const scenes::PhoneParts* phone = scenes::LastPhone();
    return phone ? FindBelow(phone->tabRoots[static_cast<int>(tab)], name) : nullptr;
  }

  // Waits for `tab`, then presses the button named `name` on it; false (with a test failure) when
  // the tab never shows or the button is not there to press.
  bool Press(game::EnumMobileTabs tab, std::string_view name) {
    if (!WaitFor(tab)) {
      ADD_FAILURE() << "the phone never showed tab " << static_cast<int>(tab) << " to press " << name;
      return false;
    }
    GameObject* go = InTab(tab, name);
    auto* button = go ? go->GetComponent<ui::Button>() : nullptr;
    if (!button || !go->activeInHierarchy() || !button->IsInteractable()) {
      ADD_FAILURE() << name << " is not there to press on tab " << static_cast<int>(tab);
      return false;
    }
    button->Press();
    Frame();
    return true;
  }

  // Frames until the run is won and the phone shows the win screen.
  bool PlayToTheWin(int limit = 60 * 600) {
    for (int i = 0; i < limit && !scenes::RunIsWon(); ++i) Frame();
    return WaitFor(game::EnumMobileTabs::WinScreen, 600);
  }

  game::GameStateManager* state() const { return state_; }
  game::SwitchTabs* tabs() const { return tabs_; }
  long frames() const { return frames_; }

 private:
  Scene* scene_;
  game::GameStateManager* state_ = nullptr;
  game::SwitchTabs* tabs_ = nullptr;
  game::MobileState* mobileState_ = nullptr;
  game::Mobile3DController* mobile3D_ = nullptr;
  long frames_ = 0;
  void (*draw_)(void*) = nullptr;
  void* drawContext_ = nullptr;
};

}  // namespace tt::testing_scene
