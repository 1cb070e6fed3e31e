#include "game/flow/RestartGame.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/core/Conductor.h"
#include "game/core/CountDown.h"
#include "game/core/GameStateManager.h"
#include "game/input/HitInput.h"
#include "game/core/PositionsManager.h"
#include "game/core/RetryAfterMiss.h"
#include "game/modes/SplitGameMode.h"
#include "game/modes/WindGameMode.h"
#include "game/phone/shell/Mobile3DController.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/phone/shell/MobileState.h"
#include "game/presentation/BoyMove.h"
#include "game/presentation/GameCanvas.h"
#include "game/presentation/GirlMove.h"
#include "game/presentation/TrackPositionUI.h"
#include "game/input/KeyBindings.h"

namespace tt::game {

void RestartGame::Update() {
  // Runs during the countdown too. The key is tested first; a lost ball is looked for only without it.
  const bool wanted = KeyBindings::ActionDown(KeyAction::Restart) || BallIsLost();
  if (wanted && !gameStateManager->gameIsPaused && !gameStateManager->GetTutorialBool()) {
    ++restartCount;
    // A restart after a won story run or tutorial plays its track again freely: the win is counted,
    // and only the chat starts the next stage. (During the fly-out the win is still to come.)
    if (gameStateManager->gameIsWon && !ballMove->TriggerWin() &&
        !gameStateManager->IsState(EnumGameState::FreePlay)) {
      gameStateManager->SetGameState(EnumGameState::FreePlay);
      gameStateManager->SetGameStatePreChosen(EnumGameState::FreePlay);
    }
    if (gameStateManager->mobileIsOn) {
      // Unpaused with the phone on is the win screen: left open, it would cover the new run, dark.
      if (mobile3D) mobile3D->ClosePhone();
      if (mobileAudio && mobileAudio->audioSource) mobileAudio->audioSource->Stop();
    }
    Restart();
  }
}

bool RestartGame::BallIsLost() const {
  const float lose = positionsManager->losePosition.y;
  return ballMove->IsBelow(lose) || ballMoveSecond->IsBelow(lose);
}

void RestartGame::Restart() {
  gameStateManager->gameIsWon = false;
  gameStateManager->gameIsPaused = false;
  countDownTimer->ResetTimer();
  conductor->RestartAudio();
  ballMove->StartAnew();
  ballMoveSecond->StartAnew();
  ballHit->StartAnew();
  hitInput->Restart();
  retryAfterMiss->ResetTries();
  if (trackPositionUI) trackPositionUI->ResetTrackPosition();
  if (girlMove) girlMove->RestartGirl();
  if (boyMove) boyMove->RestartBoy();
  if (mobileState) mobileState->DeactivateMobile();
  accuracyManager->ResetAccuracyAndGrade();
  if (windGameMode) windGameMode->ResetWindMode();
  if (splitGameMode) splitGameMode->ResetSpltMode();
  if (gameCanvas) gameCanvas->ActivateGameCanvas();
  // The balls' alive flags stay: a ball once served stays in play and visible.
}

}  // namespace tt::game
