#pragma once
#include "engine/core/Component.h"

namespace tt {
class GameObject;
}

namespace tt::game {

class AccuracyGradePointsManager;
class BallHit;
class BallMove;
class BoyMove;
class Conductor;
class CountDown;
class GameCanvas;
class GameStateManager;
class GirlMove;
class HitInput;
class Mobile3DController;
class MobileAudio;
class MobileState;
class PositionsManager;
class RetryAfterMiss;
class SplitGameMode;
class TrackPositionUI;
class WindGameMode;

// Puts the run back to its start: when a track is set, when a ball is lost, and on the R key.
class RestartGame : public Component {
 public:
  GameStateManager* gameStateManager = nullptr;
  CountDown* countDownTimer = nullptr;
  Conductor* conductor = nullptr;
  BallMove* ballMove = nullptr;
  BallMove* ballMoveSecond = nullptr;
  BallHit* ballHit = nullptr;
  HitInput* hitInput = nullptr;
  RetryAfterMiss* retryAfterMiss = nullptr;
  TrackPositionUI* trackPositionUI = nullptr;
  PositionsManager* positionsManager = nullptr;
  GameObject* ball = nullptr;
  GameObject* ballSecond = nullptr;
  GirlMove* girlMove = nullptr;
  BoyMove* boyMove = nullptr;
  MobileState* mobileState = nullptr;
  AccuracyGradePointsManager* accuracyManager = nullptr;
  WindGameMode* windGameMode = nullptr;
  SplitGameMode* splitGameMode = nullptr;
  GameCanvas* gameCanvas = nullptr;
  // The phone and its player: a won run is not paused, so the R key or a lost ball can restart it
  // with the win screen open; the phone is then put away as a resume does.
  Mobile3DController* mobile3D = nullptr;
  MobileAudio* mobileAudio = nullptr;

  // Runs restarted by the R key or a lost ball since the scene was built, for the run report.
  int restartCount = 0;

  void Restart();

  void Update() override;

 private:
  bool BallIsLost() const;
};

}  // namespace tt::game
