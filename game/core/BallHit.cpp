#include "game/core/BallHit.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/BallController.h"
#include "game/core/AudioManager.h"
#include "game/core/BallMove.h"
#include "game/core/Conductor.h"

namespace tt::game {

void BallHit::FindParts() {
  move = GetComponent<BallMove>();
  controller = GetComponent<BallController>();
}

void BallHit::Awake() { FindParts(); }

void BallHit::OnEnable() {
  if (!move) FindParts();
  conductor->OnBeat.Add(this, [this] { AutoHit(); });
  conductor->OnSoundCue.Add(this, [this] { CueBeatSounds(); });
}

void BallHit::OnDisable() {
  conductor->OnBeat.Remove(this);
  conductor->OnSoundCue.Remove(this);
}

void BallHit::CueBeatSounds() {
  const float beat = conductor->CuedBeat();
  const float flightBegan = controller->isSecondBall ? conductor->lastBeatSecond : conductor->lastBeat;
  // The flight that lands on this beat, flown by the boy's ball or by demonstration play's.
  if (flightBegan + 1.0f != beat || !(move->movingUp || autoHit)) return;
  const double at = conductor->BeatDspTime(beat);
  cuedBeat = beat;
  // Every return made on the beat draws its next zone here, in the order the beats' handlers would
  // have drawn them, so a seed still gives the same flights.
  const EnumHitboxSide next = move->PrepareNextTarget();
  if (OnSoundsCued.HasHandlers()) OnSoundsCued.Raise(at, move->movingUp, next);
}

void BallHit::HitBall(EnumHitboxSide _side) {
  // A wrong zone or a wrong moment costs nothing by itself: the ball flies on and is missed.
  if (conductor->GetPercentBetweenBeats() <= 0.1f && move->BallIsInPhysicalHitbox() &&
      _side == move->toHitbox.hitSide)
    OnHit(_side);
}

bool BallHit::IsLastHit(bool _flyingUp) const {
  if (_flyingUp) return false;
  // Both balls measure against the first ball's counter; the second ball's flights run a beat apart.
  const float k = controller->isSecondBall ? 2.0f : 1.0f;
  if (conductor->maxBeats <= k + conductor->lastBeat) return true;
  // With the picture drawn late the beats are announced late too: a return whose ball would come back
  // to her only after the music has stopped is her last, or the run could never reach its end.
  // Either ball's return to her comes a beat after the first ball's present flight began, the next
  // one two beats later.
  const AudioManager* audio = conductor->audioManager;
  const float nextReturn =
      conductor->gridOrigin + (conductor->lastBeat + 3.0f) * conductor->Crotchet() + conductor->visualOffset;
  return audio && audio->trackLength > 0.0f && nextReturn >= audio->trackLength;
}

void BallHit::OnHit(EnumHitboxSide _side) {
  const bool flyingUp = move->movingUp;
  // Returns made on the beat had their sounds scheduled ahead; a press's sound is played now.
  const bool cued = cuedBeat >= 0.0f && cuedBeat == conductor->nextTrueBeat - 1.0f && (flyingUp || autoJudged_);
  cuedBeat = -1.0f;
  BallReturn made;
  made.side = _side;
  made.byBoy = flyingUp;
  made.soundCued = cued;
  if (flyingUp) {
    ++boyHits;
  } else {
    const float timing = autoJudged_ ? conductor->GetPercentBetweenBeatsOnClock() : conductor->GetPercentBetweenBeats();
    accuracyManager->AddToAccuracy(1.0f - timing);
    made.grade = accuracyManager->GradeOf(1.0f - timing);
    // The picture shows the distance that was judged; the clock only says on which side of the beat.
    const float side =
        autoJudged_ ? conductor->GetSignedOffsetFromBeatOnClock() : conductor->GetSignedOffsetFromBeat();
    accuracyManager->AddTiming(std::copysign(timing * conductor->Crotchet(), side), autoJudged_);
    ++girlsHits;
  }

  if (IsLastHit(flyingUp))
    move->LastHitMove();
  else
    move->ChangeDirection();

  if (controller->isSecondBall)
    conductor->lastBeatSecond += 1.0f;
  else
    conductor->lastBeat += 1.0f;

  made.next = move->toHitbox.hitSide;
  if (OnReturn.HasHandlers()) OnReturn.Raise(made);
}

void BallHit::AutoHit() {
  // Neither alive nor flying out is looked at: a fly-out still above the line is swung at again.
  if (transform().position().y > 0.0f && move->movingUp) OnHit(move->toHitbox.hitSide);
  if (transform().position().y < 0.0f && !move->movingUp && autoHit) {
    if (OnAutoSwing.HasHandlers()) OnAutoSwing.Raise(move->toHitbox.hitSide);
    autoJudged_ = true;
    OnHit(move->toHitbox.hitSide);
    autoJudged_ = false;
  }
}

void BallHit::OnHitFirst(double _soundAt) {
  // The boy serves the second ball, the girl the first; the serve is not graded.
  if (OnServe.HasHandlers()) OnServe.Raise(move->toHitbox.hitSide, _soundAt);
  if (!controller->isSecondBall) ++girlsHits;
}

void BallHit::OnRetryHit() {
  const Vector3 savedAt = transform().position();
  accuracyManager->AddToAccuracy(accuracyManager->retryHitAccuracy);
  ++girlsHits;
  if (IsLastHit(move->movingUp))
    move->LastHitMove();
  else
    move->ChangeDirection();
  if (controller->isSecondBall)
    conductor->lastBeatSecond += 1.0f;
  else
    conductor->lastBeat += 1.0f;
  if (OnRetrySave.HasHandlers()) OnRetrySave.Raise(savedAt);
}

}  // namespace tt::game
