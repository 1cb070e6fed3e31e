#pragma once
#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::game {

class AudioManager;
class BallHit;
class Conductor;
class CreateBall;
class GameStateManager;
class PauseGame;

// Three beats before a start or a resumption; then the track plays and, on a fresh start, the ball
// (or both balls in Double mode) is served.
class CountDown : public Component {
 public:
  GameStateManager* gameStateManager = nullptr;
  PauseGame* pauseGame = nullptr;
  AudioManager* audioManager = nullptr;
  CreateBall* createBall = nullptr;
  Conductor* conductor = nullptr;
  BallHit* ballHit = nullptr;
  BallHit* ballHitSecond = nullptr;
  float timerMax = 0.0f;  // three beats, seconds

  void ResetTimer();
  float GetTimer() const { return timer; }
  // Where the output tells its latency the countdown runs on the audio clock towards a music start
  // fixed when it began, so its steps and the music keep their beat to the sample: the mixing time
  // of step `_step` (0, 1, 2; 3 is the music's start), or -1 where the countdown runs on frame time.
  double StepDspTime(int _step) const;
  void CheckForSpawningBallSecond(EnumGameModes _newMode) {
    spawnBallSecond = _newMode == EnumGameModes::Double;
  }
  bool SpawnsBallSecond() const { return spawnBallSecond; }

  void Start() override;
  void Update() override;

 private:
  void SetTimersToThreeBeats();
  void EndCountDown();

  void LeadIntoFirstBeat();

  float timer = 0.0f;
  bool spawnBallSecond = false;
  bool leadingIn = false;  // this countdown started the music before the first beat
  // The music's mixing time on the audio clock, -1 until fixed (by the first step that needs it).
  double FixMusicStart() const;
  mutable double musicAt = -1.0;
};

}  // namespace tt::game
