#include "game/input/HitInput.h"

#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/core/Conductor.h"
#include "game/core/GameStateManager.h"
#include "game/platform/NintendoInput.h"
#include "game/input/KeyBindings.h"

namespace tt::game {

void HitInput::RefreshTimerMax() {
  const float halfBeat = conductor->Crotchet() * 0.5f;
  if (timerMax != halfBeat) timerMax = halfBeat;
}

void HitInput::Start() { RefreshTimerMax(); }

void HitInput::Update() {
  // The tempo may change with every track, also while paused.
  RefreshTimerMax();
  if (gameStateManager->gameIsPaused || gameStateManager->countingDown) return;

  if (timer > 0.0f) {
    // Locked out: presses of this frame are not read at all.
    timer -= Time::deltaTime;
    return;
  }

  const bool left = LeftPressed();
  const bool center = CenterPressed();
  const bool right = RightPressed();
  if (static_cast<int>(left) + static_cast<int>(center) + static_cast<int>(right) != 1) return;
  const EnumHitboxSide side = left     ? EnumHitboxSide::Left
                              : center ? EnumHitboxSide::Center
                                       : EnumHitboxSide::Right;

  // One ball per press, the first ball first.
  if (ballMove->BallIsInPhysicalHitbox())
    ballHit->HitBall(side);
  else if (ballSecondMove->BallIsInPhysicalHitbox())
    ballSecondHit->HitBall(side);

  // She swings at every accepted press, hit or miss, and the lock-out makes a miss cost half a beat.
  if (OnSwing.HasHandlers()) OnSwing.Raise(side);
  timer = timerMax;
}

bool HitInput::LeftPressed() {
  if (KeyBindings::ActionDown(KeyAction::HitLeft) || TappedInZone(1)) return true;
  return nintendo && (nintendo->Left() || nintendo->Y() || nintendo->LstickLeft());
}

bool HitInput::CenterPressed() {
  if (KeyBindings::ActionDown(KeyAction::HitCenter) || KeyBindings::ActionDown(KeyAction::HitCenterSecond) ||
      TappedInZone(2))
    return true;
  return nintendo && (nintendo->Up() || nintendo->Down() || nintendo->X() || nintendo->B() ||
                      nintendo->LstickUp() || nintendo->LstickDown());
}

bool HitInput::RightPressed() {
  if (KeyBindings::ActionDown(KeyAction::HitRight) || TappedInZone(3)) return true;
  return nintendo && (nintendo->Right() || nintendo->A() || nintendo->LstickRight());
}

bool HitInput::TappedInZone(int _zone) {
  if (Input::touchCount() == 0) return false;
  touch = Input::GetTouch(0);
  const Vector2 p = touch.position;
  const float lower = static_cast<float>((_zone - 1) * Screen::width) / 3.0f;
  const float upper = static_cast<float>(_zone * Screen::width) / 3.0f;
  const bool inZone = lower <= p.x && p.x < upper;
  // Kept as the designers' layout expects it: the button's own rectangle, around its pivot, against
  // the unconverted screen position.
  const bool onButton = openMenuButton && openMenuButton->Contains(p);
  // A press that a user-interface element took (a HUD or phone button) is not a tap on the table.
  if (ui::EventSystem::PressTakenByUi(touch.fingerId)) return false;
  // The phase is not looked at: a held finger presses again each time the lock-out ends.
  return inZone && !onButton;
}

}  // namespace tt::game
