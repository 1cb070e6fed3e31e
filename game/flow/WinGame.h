#pragma once
#include "engine/core/Component.h"

namespace tt::game {

class ContinueTrackButton;
class GameStateManager;
class Mobile3DController;
class ScoresManager;
class StatisticsManager;
class StoryManager;
class TutorialManager;

// The win of a run: records story or tutorial progress, opens the phone on the win screen and fills
// the statistics. Called once per won run by the first ball's fly-out.
class WinGame : public Component {
 public:
  GameStateManager* gameStateManager = nullptr;
  TutorialManager* tutorialManager = nullptr;
  StoryManager* storyManager = nullptr;
  StatisticsManager* stats = nullptr;
  Mobile3DController* mobile3D = nullptr;
  ContinueTrackButton* continueTrackButton = nullptr;
  ScoresManager* scores = nullptr;  // personal bests; none in scenes that keep no scores

  // The game is not paused by the win; the track plays on under the phone.
  void OnWinGame();
};

}  // namespace tt::game
