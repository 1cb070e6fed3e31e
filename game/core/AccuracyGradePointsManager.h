#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/types/Enums.h"

namespace tt::game {

struct GameModeSO;
struct TracksContainerSO;
class PitchManager;

// Keeps the score of a run: grades each of the girl's returns, credits it to the run's mean accuracy,
// keeps the overall grade, and turns the mean into points when the run is won.
class AccuracyGradePointsManager : public Component {
 public:
  TracksContainerSO* tracksContainer = nullptr;
  // The run's mode record where the mode manager keeps it (its points multiplier counts).
  GameModeSO* const* runMode = nullptr;
  PitchManager* pitchManager = nullptr;
  // Each graded hit's own grade (the grade word shows it).
  Event<EnumHitGrade> OnGraded;
  // Lowest accuracy of each grade; expected perfect > great > good. Timed returns arrive between 0.9
  // and 1 (the timing window is a tenth of a beat), so that is where the bands are told apart.
  float perfectAccuracy = 0.95f;
  float greatAccuracy = 0.925f;
  float goodAccuracy = 0.9f;
  // Given to a retry save; below goodAccuracy, so such a save shows as RetryHit and is credited 0.5.
  float retryHitAccuracy = 0.5f;

  // Mean credited accuracy of the run; 0 before its first graded hit.
  float overallAccuracy = 0.0f;

 private:
  float allHitsAccuracy = 0.0f;  // sum of the credits

 public:
  // Grade of the run so far, never RetryHit; keeps the last run's value until the next graded hit.
  EnumHitGrade overallGrade = EnumHitGrade::Perfect;
  // The points last computed.
  float overallPoints = 0.0f;

 private:
  int32_t hitCount = 0;  // graded hits of the run

 public:
  // Grades and credits one hit: 1 − the hit's distance from the beat for a timed return,
  // retryHitAccuracy for a retry save.
  void AddToAccuracy(float _thisHitAccuracy);
  // Computes the run's points, keeps them in overallPoints and returns them.
  float GetOverallPoints();
  void ResetAccuracyAndGrade();
  // Room for a long run's returns up front: a return during the run must not allocate.
  void Awake() override { hitOffsets.reserve(4096); }

  // How far from the beat each timed return of the run came, in seconds (positive: late), in order;
  // retry saves have no timing and are not in it. For the win screen's timing picture.
  std::vector<float> hitOffsets;
  // Returns the game made itself (demonstration play) are in the picture, but they say nothing of
  // the player's lag.
  int autoReturns = 0;
  void AddTiming(float _offsetSeconds, bool _automatic);

  // The grade shown for a single hit of that accuracy.
  EnumHitGrade GradeOf(float _accuracy) const;
  // What a hit of that accuracy adds to the mean: the lower bound of the band above its own, 1 for the
  // best band, so where a hit falls inside its band does not matter.
  float CreditOf(float _accuracy) const;
};

}  // namespace tt::game
