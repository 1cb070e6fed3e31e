#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/types/Enums.h"
#include "game/core/GameStateManager.h"

namespace tt {
class Camera;
}

namespace tt::game {

class GameCanvas;
class MobileState;

// The phone object that grows and turns out of nothing in front of the playfield camera. Opening and
// closing set the wanted state and the phone-open flag at once; the animation follows at `speed`
// per second, and the wanted tab is shown only once the phone is fully open.
class Mobile3DController : public Component {
 public:
  MobileState* mobileState = nullptr;
  GameStateManager* gameStateManager = nullptr;
  GameCanvas* gameCanvas = nullptr;
  Camera* myCam = nullptr;

  float maxVertScale = 1.0f;   // uniform scale of the open phone on a portrait (or square) screen
  float maxHorizScale = 1.0f;  // on a landscape screen
  Vector3 startScale{};
  Vector3 endVertScale{}, endHorizScale{};
  Vector3 startRotation{};
  // The open phone's turns on a portrait and on a landscape screen. These defaults lie the phone on
  // its side on a landscape screen; a scene whose phone screen is laid out for portrait only gives
  // the landscape pose the portrait turn. Start keeps what the scene set.
  Vector3 endVertRotation{90, 0, 180};
  Vector3 endHorizRotation{180, -90, 90};
  Vector3 deltaPosWithCam{};
  float size = 1.0f;   // 0 closed .. 1 open
  float speed = 1.0f;  // progress of `size` per second
  bool endedRotate = true;
  // The wanted state; its value when the scene is built is the phone's state at start.
  bool openPhone = false;
  EnumMobileTabs tabToOpen = EnumMobileTabs::MusicPlayer;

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
  // True while the present screen takes the landscape pose.
  static bool Landscape();

  void Start() override;
  void Update() override;
};

}  // namespace tt::game
