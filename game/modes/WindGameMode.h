#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace tt::game {

class BallHit;
class BallMove;
class GameModeManager;
class WindArrow;
class WindSFX;

// Wind mode: every ballsToChangeDirection returns by the girl a warning sounds, and when the same
// ball next comes down past the wind line it is blown to another target on her side. Only the first
// ball is ever blown.
class WindGameMode : public Component {
 public:
  GameModeManager* gameModeManager = nullptr;
  BallHit* ballHit = nullptr;
  BallMove* ballMove = nullptr;
  WindArrow* windArrow = nullptr;
  WindSFX* windSFX = nullptr;
  int32_t ballsToChangeDirection = 4;  // at least 1

 private:
  int32_t girlHits = 0;
  int32_t numberOfDirectionChanges = 1;

 public:
  void GetGirlHits();
  void ResetWindMode();

  int32_t GirlHits() const { return girlHits; }
  int32_t NumberOfDirectionChanges() const { return numberOfDirectionChanges; }

  void Update() override;

 private:
  void CheckForDirectionChange();
  bool GustIsDue() const;
};

}  // namespace tt::game
