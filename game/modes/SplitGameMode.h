#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace tt::game {

class BallHit;
class BallMove;
class GameModeManager;
class SplitBallFake;

// Split mode: every everyNHit returns of the first ball by the boy, two decoys split off it and fly
// to the girl's two other zones.
class SplitGameMode : public Component {
 public:
  GameModeManager* gameModeManager = nullptr;
  BallMove* ballMove = nullptr;
  BallHit* ballHit = nullptr;
  SplitBallFake* fakeBall1 = nullptr;
  SplitBallFake* fakeBall2 = nullptr;

 private:
  float boyHits = 0.0f;
  float timesSpawned = 1.0f;

 public:
  int32_t everyNHit = 3;  // at least 1

  void ResetSpltMode();

  float TimesSpawned() const { return timesSpawned; }

  void Update() override;

 private:
  void Split();
};

}  // namespace tt::game
