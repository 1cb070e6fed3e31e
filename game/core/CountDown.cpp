#include "game/core/CountDown.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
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
  musicAt = -1.0;
}

double CountDown::FixMusicStart() const {
  if (musicAt < 0.0 && audioManager->mixLead > 0.0)
    musicAt = AudioSystem::dspTime() + audioManager->mixLead + std::max(0.0f, timer);
  return musicAt;
}

double CountDown::StepDspTime(int _step) const {
  if (FixMusicStart() < 0.0) return -1.0;
  return musicAt - static_cast<double>(3 - _step) * (timerMax / 3.0f);
}

void CountDown::Start() { SetTimersToThreeBeats(); }

void CountDown::ResetTimer() {
  gameStateManager->countingDown = true;
  if (gameStateManager->gameIsPaused) gameStateManager->gameIsPaused = false;
  SetTimersToThreeBeats();
}

void CountDown::Update() {
  GameStateManager& state = *gameStateManager;
  if (!state.countingDown || state.gameIsPaused || state.GetTutorialBool()) {
    musicAt = -1.0;  // what is left of the timer is fixed on the audio clock when it runs again
    return;
  }
  if (audioManager->mixLead > 0.0) {
    // The time left, a mixing lead ahead: each step is asked for that much before it is mixed.
    FixMusicStart();
    const double now = AudioSystem::dspTime();
    timer = static_cast<float>(musicAt - audioManager->mixLead - now);
    if (timer <= 0.0f) EndCountDown();
    return;
  }
  musicAt = -1.0;
  if (timer > 0.0f)
    timer -= Time::deltaTime;
  else
    EndCountDown();
}

void CountDown::EndCountDown() {
  timer = 0.0f;
  gameStateManager->countingDown = false;
  const double startAt = musicAt;
  musicAt = -1.0;
  if (startAt >= 0.0)
    audioManager->PlayTrackScheduled(startAt);
  else
    audioManager->PlayTrack();
  // A track past 0 was paused, not rewound: the balls go on from where they stood.
  if (gameStateManager->TrackHasBegun()) return;
  createBall->SpawnBall();
  ballHit->OnHitFirst(startAt);
  if (spawnBallSecond) {
    createBall->SpawnBallSecond();
    ballHitSecond->OnHitFirst(startAt);
  } else {
    createBall->DeactivateSecondBall();
  }
}

}  // namespace tt::game
