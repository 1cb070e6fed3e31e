#pragma once
#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::game {

class AudioManager;

// The game's global flags. Decides nothing itself: the components that change the situation write
// them, and every per-frame step reads them before acting.
class GameStateManager : public Component {
 public:
  AudioManager* audioManager = nullptr;
  EnumGameState gameState = EnumGameState::FreePlay;
  EnumGameState gameStatePreChosen = EnumGameState::FreePlay;
  bool gameIsPaused = false;
  bool countingDown = true;
  bool gameIsWon = false;

 private:
  bool tutorialPause = false;

 public:
  bool mobileIsOn = true;

  EnumGameState GameState() const { return gameState; }
  void SetGameState(EnumGameState _state) { gameState = _state; }
  EnumGameState GameStatePreChosen() const { return gameStatePreChosen; }
  void SetGameStatePreChosen(EnumGameState _state) { gameStatePreChosen = _state; }

  bool IsState(EnumGameState _state) const { return gameState == _state; }
  void AcceptNewGameMode() { gameState = gameStatePreChosen; }
  void ResetGameState() {
    gameIsWon = false;
    gameIsPaused = false;
  }
  void SetPause(bool _pause) { gameIsPaused = _pause; }
  bool GetPause() const { return gameIsPaused; }
  bool GetPauseOrCounting() const { return gameIsPaused || countingDown; }
  // The track has been played and not rewound since; tells a resumption from a fresh start.
  bool TrackHasBegun() const;
  void SetTutorialBool(bool _pause) { tutorialPause = _pause; }
  bool GetTutorialBool() const { return tutorialPause; }
};

}  // namespace tt::game
