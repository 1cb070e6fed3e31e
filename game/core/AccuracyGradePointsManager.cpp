#include "game/core/AccuracyGradePointsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "game/content/Records.h"
#include "game/core/PitchManager.h"

namespace tt::game {

// Bounds are inclusive and tested from the highest down, so the order of the tests matters.
EnumHitGrade AccuracyGradePointsManager::GradeOf(float _accuracy) const {
  if (_accuracy >= perfectAccuracy) return EnumHitGrade::Perfect;
  if (_accuracy >= greatAccuracy) return EnumHitGrade::Great;
  if (_accuracy >= goodAccuracy) return EnumHitGrade::Good;
  return EnumHitGrade::RetryHit;
}

float AccuracyGradePointsManager::CreditOf(float _accuracy) const {
  // With the default bounds, 0.93 is Great and earns 0.95, while 0.91 is Good and earns 0.925.
  switch (GradeOf(_accuracy)) {
    case EnumHitGrade::Perfect:
      return 1.0f;
    case EnumHitGrade::Great:
      return perfectAccuracy;
    case EnumHitGrade::Good:
      return greatAccuracy;
    case EnumHitGrade::RetryHit:
      break;
  }
  return 0.5f;
}

void AccuracyGradePointsManager::AddToAccuracy(float _thisHitAccuracy) {
  hitCount += 1;
  allHitsAccuracy += CreditOf(_thisHitAccuracy);
  overallAccuracy = allHitsAccuracy / static_cast<float>(hitCount);
  if (overallAccuracy >= perfectAccuracy) {
    overallGrade = EnumHitGrade::Perfect;
  } else if (overallAccuracy >= greatAccuracy) {
    overallGrade = EnumHitGrade::Great;
  } else {
    overallGrade = EnumHitGrade::Good;
  }
  if (OnGraded.HasHandlers()) OnGraded.Raise(GradeOf(_thisHitAccuracy));
}

float AccuracyGradePointsManager::GetOverallPoints() {
  const TrackSO* track = tracksContainer ? tracksContainer->currentTrack : nullptr;
  const GameModeSO* mode = runMode ? *runMode : nullptr;
  // Without a track, its music or a mode there is nothing to score; that is a scene set up wrongly, and
  // a win screen showing 0 is better than a crash.
  if (!track || !track->clip || !mode || !pitchManager) {
    overallPoints = 0.0f;
    return overallPoints;
  }
  const float tempo = track->bpm * pitchManager->pitch;
  const float length = track->clip->length();
  // The tempo counts more on longer tracks, up to a minute; beyond that only the length factor grows.
  const float exponent = 2.5f + std::clamp(length, 0.0f, 60.0f) / 300.0f;
  const float tempoFactor = std::pow(tempo, exponent);
  const float accuracyFactor = std::pow(overallAccuracy, 0.5f);
  const float scaled = (tempoFactor * mode->pointsMultiplier) * accuracyFactor;
  overallPoints = std::ceil(std::pow(length, tempo / 200.0f) * scaled);
  return overallPoints;
}

void AccuracyGradePointsManager::ResetAccuracyAndGrade() {
  overallAccuracy = 0.0f;
  allHitsAccuracy = 0.0f;
  overallPoints = 0.0f;
  hitCount = 0;
  hitOffsets.clear();
  autoReturns = 0;
}

void AccuracyGradePointsManager::AddTiming(float _offsetSeconds, bool _automatic) {
  hitOffsets.push_back(_offsetSeconds);
  if (_automatic) ++autoReturns;
}

}  // namespace tt::game
