#pragma once
#include "engine/core/Component.h"

namespace tt::game {

class GameStateManager;
class Mobile3DController;
class MobileAudio;
class MobileSFX;
class SwitchTrack;
class TutorialManager;

// The phone's play button: leaves the menu and starts a run of the selected track.
class PlayButton : public Component {
 public:
  GameStateManager* gameStateManager = nullptr;
  SwitchTrack* switchTrack = nullptr;
  Mobile3DController* mobile3d = nullptr;
  TutorialManager* tutorialManager = nullptr;
  MobileAudio* mobileAudio = nullptr;
  MobileSFX* mobileSFX = nullptr;

  // Runs started from the phone since the scene was built: before the first there is nothing to
  // continue.
  int runsStarted = 0;

  void OnButtonClick();
};

}  // namespace tt::game
