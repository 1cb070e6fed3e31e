#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::game {

class AccuracyGradePointsManager;
class BallController;
class BallMove;
class BoyMove;
class Conductor;
class GameStateManager;
class GirlMove;
class OnHitEffects;
class VoiceSupport;

// Returns one ball: the girl's attempts from the player's presses, the boy's returns on the beat, the
// serve, and the retry save. Counts each side's returns and feeds the accuracy bookkeeping.
class BallHit : public Component {
 public:
  GameStateManager* gameStateManager = nullptr;
  Conductor* conductor = nullptr;
  AccuracyGradePointsManager* accuracyManager = nullptr;
  GirlMove* girlMove = nullptr;
  BoyMove* boyMove = nullptr;
  OnHitEffects* effects = nullptr;
  VoiceSupport* voiceSupport = nullptr;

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
