#pragma once
#include "engine/core/Component.h"
#include "game/core/Enums.h"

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
};

}  // namespace tt::game
