#include "game/core/CountDown.h"

#include "engine/core/Time.h"
#include "game/core/AudioManager.h"
#include "game/core/BallHit.h"
#include "game/core/Conductor.h"
#include "game/core/CreateBall.h"
#include "game/core/GameStateManager.h"

namespace tt::game {

void CountDown::SetTimersToThreeBeats() {
  timerMax = 3.0f * 60.0f / conductor->Bpm();
  timer = timerMax;
}

void CountDown::Start() { SetTimersToThreeBeats(); }

void CountDown::ResetTimer() {
  leadingIn = false;
  gameStateManager->countingDown = true;
  if (gameStateManager->gameIsPaused) gameStateManager->gameIsPaused = false;
  SetTimersToThreeBeats();
}

void CountDown::Update() {
  GameStateManager& state = *gameStateManager;
  if (!state.countingDown || state.gameIsPaused || state.GetTutorialBool()) return;
  LeadIntoFirstBeat();
  if (timer > 0.0f)
    timer -= Time::deltaTime;
  else
    EndCountDown();
}

// A song whose first beat lies into its clip starts that long before the countdown ends, so the
// count leads into its first beat, where the clock begins. An intro longer than the countdown is
// entered that far before the first beat.
void CountDown::LeadIntoFirstBeat() {
  const float origin = conductor->gridOrigin;
  if (origin <= 0.0f || leadingIn || audioManager->TrackState() == EnumTrackState::Playing) return;
  const float position = audioManager->TrackState() == EnumTrackState::Stopped ? 0.0f : audioManager->trackPosition;
  const float ahead = origin - position;  // music still to play before the first beat
  if (ahead <= 0.0f || timer > ahead) return;
  if (timer < ahead) audioManager->SeekTrack(origin - timer);
  audioManager->PlayTrack();
  leadingIn = true;
}

void CountDown::EndCountDown() {
  timer = 0.0f;
  gameStateManager->countingDown = false;
  audioManager->PlayTrack();
  // A track past 0 was paused, not rewound: the balls go on from where they stood. One this
  // countdown started ahead of its first beat is a fresh start all the same.
  if (gameStateManager->TrackHasBegun() && !leadingIn) return;
  leadingIn = false;
  createBall->SpawnBall();
  ballHit->OnHitFirst();
  if (spawnBallSecond) {
    createBall->SpawnBallSecond();
    ballHitSecond->OnHitFirst();
  } else {
    createBall->DeactivateSecondBall();
  }
}

}  // namespace tt::game
