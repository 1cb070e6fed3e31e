/*
 * Counts down three beats, then starts the track and, if it has not begun before, serves the ball
 * or balls. ResetTimer raises the shared countingDown flag, Update runs the timer down in frame
 * time, and EndCountDown lowers the flag. While it is up, the beat clock and hit input stand
 * still.
 */
#include "game/core/CountDown.h"

#include "engine/core/Time.h"
#include "game/core/AudioManager.h"
#include "game/core/BallHit.h"
#include "game/core/Conductor.h"
#include "game/core/CreateBall.h"
#include "game/core/GameStateManager.h"

namespace tt::game {

void CountDown::SetTimersToThreeBeats() {
  // At 120 beats per minute this is 3 * 60 / 120 = 1.5 seconds.
  timerMax = 3.0f * 60.0f / conductor->Bpm();
  timer = timerMax;
}

void CountDown::Start() { SetTimersToThreeBeats(); }

void CountDown::ResetTimer() {
  gameStateManager->countingDown = true;
  if (gameStateManager->gameIsPaused) gameStateManager->gameIsPaused = false;
  SetTimersToThreeBeats();
}

void CountDown::Update() {
  GameStateManager& state = *gameStateManager;
  if (!state.countingDown || state.gameIsPaused || state.GetTutorialBool()) return;
  // The frame that takes the timer to 0 or below does not end the count; the next running frame
  // does.
  if (timer > 0.0f)
    timer -= Time::deltaTime;
  else
    EndCountDown();
}

void CountDown::EndCountDown() {
  timer = 0.0f;
  gameStateManager->countingDown = false;
  audioManager->PlayTrack();
  // A track past 0 was paused, not rewound: the balls go on from where they stood.
  if (gameStateManager->TrackHasBegun()) return;
  createBall->SpawnBall();
  ballHit->OnHitFirst();
  if (spawnBallSecond) {
    createBall->SpawnBallSecond();
    ballHitSecond->OnHitFirst();
  } else {
    // A second ball left alive by an earlier Double run would otherwise stay in play, since a
    // restart keeps the alive flags.
    createBall->DeactivateSecondBall();
  }
}

}  // namespace tt::game
