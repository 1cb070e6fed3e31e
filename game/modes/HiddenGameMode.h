#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class SpriteRenderer;
}

namespace tt::game {

class GameModeManager;
class HiddenWaves;
class LevelManager;

// Hidden mode: at intervals a wave rises and the markers of the girl's three zones fade out while it
// stands above half height. The wave picture itself is only seen moving on the Beach level; elsewhere
// the markers fade on the same schedule with the picture left down. The cycle ignores pause and
// countdown, and leaving the mode puts everything back in view.
class HiddenGameMode : public Component {
 public:
  GameModeManager* gameModeManager = nullptr;
  LevelManager* levelManager = nullptr;
  HiddenWaves* wave = nullptr;
  SpriteRenderer* hitboxLeft = nullptr;
  SpriteRenderer* hitboxCenter = nullptr;
  SpriteRenderer* hitboxRight = nullptr;
  Color hitBoxFullColor = {1.0f, 1.0f, 1.0f, 0.6f};
  Color hitBoxTransparent = {1.0f, 1.0f, 1.0f, 0.0f};
  float timerWaitMax = 4.0f;  // seconds between two waves

 private:
  float timerWait = 0.0f;
  float percent = 0.0f;
  bool goingUp = true;
  bool resetStuffWhenModeChanges = false;

 public:
  float Percent() const { return percent; }
  bool GoingUp() const { return goingUp; }
  float TimerWait() const { return timerWait; }

  void Start() override;
  void Update() override;

 private:
  void MoveWave();
  void SetMarkers(float _fraction);
  bool OnBeach() const;
};

}  // namespace tt::game
