#include "game/core/Conductor.h"

#include <cmath>

#include "engine/core/Time.h"
#include "game/core/AudioManager.h"
#include "game/core/GameStateManager.h"

namespace tt::game {

float RoundHalfToEven(float v) {
  // Written out rather than left to rint, which follows whatever rounding mode is in force.
  const float below = std::floor(v);
  const float fraction = v - below;
  if (fraction < 0.5f) return below;
  if (fraction > 0.5f) return below + 1.0f;
  return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

void Conductor::DeriveFromBpm() {
  crotchet = 60.0f / bpm;
  // Beats are counted from the grid's origin: music before the first beat holds none.
  maxBeats = RoundHalfToEven((audioManager->trackLength - gridOrigin) / crotchet);
}

void Conductor::Awake() {
  // Before the first track is set the tempo is 0 and these values mean nothing; skipping them keeps an
  // infinite beat length out of the fields.
  if (bpm > 0.0f) DeriveFromBpm();
}

void Conductor::ResetBPM(float _bpm) {
  bpm = _bpm;
  DeriveFromBpm();
}

void Conductor::RestartAudio() {
  // The clock first runs when the music reaches the first beat (the countdown leads into it).
  songTime = gridOrigin;
  nextTrueBeat = 0.0f;
  nextCueBeat = 0.0f;
  lastBeat = 0.0f;
  lastBeatSecond = 0.0f;
  lastFrameTrackPosition = 0.0f;
  // The clock does not run during the countdown, and the balls are placed by this value in the frame
  // the countdown ends: a time left from the run before would throw them off the table at once.
  fixTrackPosition = 0.0f;
  audioManager->StopTrack();
}

void Conductor::Update() {
  if (gameStateManager->gameIsPaused || gameStateManager->countingDown) return;
  const float trackPosition = audioManager->trackPosition;

  // One beat per frame at most: a long frame leaves the next boundary for the next frame, so the
  // beat handlers (the boy's returns) never see two beats at once. Beats come on the clock the balls
  // are drawn by, so with a visual offset the boy returns the ball when it is seen to reach him.
  // Each beat's sounds are cued first, a sound lead ahead, at most one beat's a frame as well.
  const float beatClock = (trackPosition - gridOrigin - visualOffset) / crotchet;
  const bool beatDue = beatClock >= nextTrueBeat;
  if (beatClock + audioManager->soundLead / crotchet >= nextCueBeat || (beatDue && nextCueBeat <= nextTrueBeat)) {
    nextCueBeat += 1.0f;
    if (OnSoundCue.HasHandlers()) OnSoundCue.Raise();
  }
  if (beatDue && nextCueBeat > nextTrueBeat) {
    nextTrueBeat += 1.0f;
    if (OnBeat.HasHandlers()) OnBeat.Raise();
  }

  // The device reports its position in blocks, often the same value for several frames. Between
  // reports the estimate runs on with frame time; each new report pulls it halfway there.
  if (trackPosition != lastFrameTrackPosition) {
    songTime = (songTime + trackPosition) * 0.5f;
    lastFrameTrackPosition = trackPosition;
  }
  const float estimate = songTime;
  songTime += Time::deltaTime;
  fixTrackPosition = toFixTrackPosition ? estimate : trackPosition;
}

float Conductor::GetPercentOfPath() const {
  return (fixTrackPosition - gridOrigin - visualOffset - crotchet * lastBeat) / crotchet;
}

float Conductor::GetPercentOfPathSecond() const {
  return (fixTrackPosition - gridOrigin - visualOffset - crotchet * lastBeatSecond) / crotchet;
}

namespace {
float DistanceToNearestBeat(float time, float crotchet) {
  const float beats = time / crotchet;
  return std::fabs(RoundHalfToEven(beats) - beats);
}
}  // namespace

float Conductor::GetPercentBetweenBeats() const {
  // Judged on the raw playback time, against whichever whole beat is nearest.
  return DistanceToNearestBeat(audioManager->trackPosition - gridOrigin - audioOffset, crotchet);
}

float Conductor::GetPercentBetweenBeatsOnClock() const {
  return DistanceToNearestBeat(audioManager->trackPosition - gridOrigin - visualOffset, crotchet);
}

float Conductor::GetSignedOffsetFromBeat() const {
  const float time = audioManager->trackPosition - gridOrigin - audioOffset;
  return time - RoundHalfToEven(time / crotchet) * crotchet;
}

float Conductor::GetSignedOffsetFromBeatOnClock() const {
  const float time = audioManager->trackPosition - gridOrigin - visualOffset;
  return time - RoundHalfToEven(time / crotchet) * crotchet;
}

double Conductor::BeatDspTime(float _beat) const {
  return audioManager->DspTimeOfTrackTime(static_cast<double>(_beat) * crotchet + gridOrigin + visualOffset);
}

void Conductor::SetLastBeatToIdeal() {
  lastBeat = nextTrueBeat - 1.0f;
  lastBeatSecond = nextTrueBeat - 1.0f;
}

}  // namespace tt::game
