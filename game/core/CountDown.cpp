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
  leadingIn = false;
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
    LeadIntoFirstBeat();
    if (timer <= 0.0f) EndCountDown();
    return;
  }
  musicAt = -1.0;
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
  if (musicAt >= 0.0) {
    // On the audio clock: mixed that long before the count's end, or as soon as it can be.
    const double startAt = std::max(musicAt - ahead, AudioSystem::dspTime() + audioManager->mixLead);
    audioManager->SeekTrack(origin - static_cast<float>(musicAt - startAt));
    audioManager->PlayTrackScheduled(startAt);
  } else {
    if (timer < ahead) audioManager->SeekTrack(origin - timer);
    audioManager->PlayTrack();
  }
  leadingIn = true;
}

void CountDown::EndCountDown() {
  timer = 0.0f;
  gameStateManager->countingDown = false;
  const double startAt = musicAt;
  musicAt = -1.0;
  // Music the count led in with plays on; otherwise it starts (or resumes) now.
  if (!leadingIn) {
    if (startAt >= 0.0)
      audioManager->PlayTrackScheduled(startAt);
    else
      audioManager->PlayTrack();
  }
  // A track past 0 was paused, not rewound: the balls go on from where they stood. One this
  // countdown started ahead of its first beat is a fresh start all the same.
  if (gameStateManager->TrackHasBegun() && !leadingIn) return;
  leadingIn = false;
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
