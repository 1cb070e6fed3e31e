#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/types/Enums.h"

namespace tt::ui {
class Canvas;
class Image;
}  // namespace tt::ui

namespace tt::game {

class MobileBGAudio;
class SwitchTabs;

// Whether the phone's screen is live: its canvas on and one tab shown. It goes live only when the
// opening animation has ended, and off when a run restarts or resumes.
class MobileState : public Component {
 public:
  bool mobileIsActive = true;
  EnumMobileTabs tabToStart = EnumMobileTabs::HomeScreen;
  ui::Canvas* mobileCanvas = nullptr;
  SwitchTabs* switchTabs = nullptr;
  MobileBGAudio* mobileBGAudio = nullptr;

  void ActivateMobile(EnumMobileTabs _tabToOpen);
  void DeactivateMobile();

  void Start() override;
};

// A full-screen image in front of the phone's screen: black while the phone is off, fading to clear
// within a few frames of its activation.
class MobileOverallBlackPanel : public Component {
 public:
  ui::Image* image = nullptr;
  MobileState* mobileState = nullptr;
  Color transparentColor{0, 0, 0, 0};
  Color blackColor{0, 0, 0, 1};

  void Start() override;
  void Update() override;
};

// Switches a canvas off before the first frame, so the phone starts dark.
class DisableCanvasOnStart : public Component {
 public:
  bool toDisableOnStart = false;
  ui::Canvas* canvas = nullptr;
  MobileState* mobileState = nullptr;

  void Start() override;
};

}  // namespace tt::game
