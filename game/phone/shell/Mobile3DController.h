#pragma once
#include "engine/core/Component.h"
#include "game/core/Enums.h"
#include "game/core/GameStateManager.h"

namespace tt::game {

// The phone that grows and turns over the playfield. Opening and closing set the wanted state and the
// phone-open flag at once; the animation that follows them is not written yet.
class Mobile3DController : public Component {
 public:
  GameStateManager* gameStateManager = nullptr;

  void OpenPhone(EnumMobileTabs _tab) {
    openPhone = true;
    gameStateManager->mobileIsOn = true;
    tabToOpen = _tab;
  }
  void ClosePhone() {
    openPhone = false;
    gameStateManager->mobileIsOn = false;
  }

  bool OpenPhoneWanted() const { return openPhone; }
  EnumMobileTabs TabToOpen() const { return tabToOpen; }

 private:
  bool openPhone = false;
  EnumMobileTabs tabToOpen = EnumMobileTabs::MusicPlayer;
};

}  // namespace tt::game
