#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/Input.h"
#include "game/types/Enums.h"
#include "game/types/LayoutRect.h"

namespace tt::game {

class BallHit;
class BallMove;
class Conductor;
class GameStateManager;
class NintendoInput;

// Turns the arrow keys, touches in the screen's thirds and the console's buttons into one chosen zone,
// tries it on the ball in the girl's hit band, swings the girl (OnSwing) and locks input for half a beat.
class HitInput : public Component {
 public:
  BallHit* ballHit = nullptr;
  BallHit* ballSecondHit = nullptr;
  BallMove* ballMove = nullptr;
  BallMove* ballSecondMove = nullptr;
  Conductor* conductor = nullptr;
  GameStateManager* gameStateManager = nullptr;
  // The layout rectangle of the on-screen button that opens the phone; a touch inside it is no hit.
  const LayoutRect* openMenuButton = nullptr;
  NintendoInput* nintendo = nullptr;

  // Every accepted press, hit or miss, with its zone: the girl swings there.
  Event<EnumHitboxSide> OnSwing;

  float TimerMax() const { return timerMax; }
  float Timer() const { return timer; }
  void Restart() { timer = 0.0f; }

  void Start() override;
  void Update() override;

 private:
  void RefreshTimerMax();
  bool TappedInZone(int _zone);
  bool LeftPressed();
  bool CenterPressed();
  bool RightPressed();

  float timerMax = 0.0f;  // half a beat
  float timer = 0.0f;     // lock-out left
  Touch touch;            // the touch read last
};

}  // namespace tt::game
