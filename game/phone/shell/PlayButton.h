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
  // A Play outside the chat (the home screen, the music player, the win screen's replay): the run is
  // free play whatever the story's screens chose before, so only the chat starts a story run.
  void OnFreePlayClick();
};

}  // namespace tt::game
