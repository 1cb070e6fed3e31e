#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/types/Enums.h"

namespace tt::game {

class AccuracyGradePointsManager;
class BallController;
class BallMove;
class Conductor;
class GameStateManager;

// One return of the ball, as the ball tells it.
struct BallReturn {
  EnumHitboxSide side = EnumHitboxSide::Center;  // the zone it was returned from
  bool byBoy = false;                            // the boy's return (the ball flies up) or the girl's
  EnumHitGrade grade = EnumHitGrade::Perfect;    // the girl's timed return's grade; nothing for the boy's
  // Its pong was scheduled ahead to be heard on the beat (OnSoundsCued), so it is not played now.
  bool soundCued = false;
  EnumHitboxSide next = EnumHitboxSide::Center;  // the zone the ball flies to now
};

// Returns one ball: the girl's attempts from the player's presses, the boy's returns on the beat, the
// serve, and the retry save. Counts each side's returns and feeds the accuracy bookkeeping. What it
// does it tells through its events; the characters, the hit effects and the voice hints listen (the
// scene's builders connect them), so the ball knows none of them.
class BallHit : public Component {
 public:
  GameStateManager* gameStateManager = nullptr;
  Conductor* conductor = nullptr;
  AccuracyGradePointsManager* accuracyManager = nullptr;

  // A return was made, after its bookkeeping and the new flight's start.
  Event<const BallReturn&> OnReturn;
  // The serve, with the side the ball flies to and the audio clock time its pong is heard at (-1: now).
  Event<EnumHitboxSide, double> OnServe;
  // A missed ball was saved from where it was then (the ball's position before the save).
  Event<Vector3> OnRetrySave;
  // Demonstration play returns her ball for her: she swings to that side as a press would make her.
  Event<EnumHitboxSide> OnAutoSwing;
  // Ahead of a beat on which this ball is returned without a press: the audio clock time of that
  // beat, whether the return is the boy's, and the zone the ball will fly to after it.
  Event<double, bool, EnumHitboxSide> OnSoundsCued;

 private:
  BallMove* move = nullptr;
  BallController* controller = nullptr;

 public:
  // The girl's returns are made on the beat without input (demonstration play, --autoplay).
  bool autoHit = false;

  void HitBall(EnumHitboxSide _side);
  // The serve; with `_soundAt` (audio clock) its pong is heard then, with the music's start.
  void OnHitFirst(double _soundAt = -1.0);
  void OnRetryHit();
  int32_t GetGirlsHits() const { return girlsHits; }
  int32_t GetBoyHits() const { return boyHits; }
  void StartAnew() {
    girlsHits = 0;
    boyHits = 0;
    cuedBeat = -1.0f;
  }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnHit(EnumHitboxSide _side);
  void AutoHit();
  // Ahead of a beat: when this ball will be returned on it without a press (the boy, or demonstration
  // play), its pong and the boy's hint are scheduled to be heard on that beat.
  void CueBeatSounds();
  // The track's last return: the ball flies out instead of turning round.
  bool IsLastHit(bool _flyingUp) const;
  void FindParts();

  int32_t girlsHits = 0;
  int32_t boyHits = 0;
  bool autoJudged_ = false;  // the return being made is demonstration play's, on the beat
  float cuedBeat = -1.0f;    // the beat whose sounds were scheduled ahead for this ball
};

}  // namespace tt::game
