#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/types/HitboxInfo.h"

namespace tt::game {

class BallController;
class Conductor;
class GameStateManager;
class PositionsManager;

// The ball's flight: one beat from where it was last returned to a target on the other side, placed by
// the beat clock's track time so it stays locked to the music. After the last hit it flies out and,
// on passing the boy's row, announces the win.
class BallMove : public Component {
 public:
  Conductor* conductor = nullptr;

 private:
  BallController* controller = nullptr;

 public:
  PositionsManager* positionsManager = nullptr;
  GameStateManager* gameStateManager = nullptr;
  // The fly-out after the track's last return passed the boy's row: the run is won.
  Event<> OnWin;
  Vector3 fromPosition;
  Vector3 toPosition;
  HitboxInfo toHitbox;
  bool movingUp = false;
  bool lastHit = false;

  void StartAnew();
  void ChangeDirection();
  // Draws the zone of the next flight now, for the next ChangeDirection to take: the hint that names
  // it is scheduled before the return that starts that flight.
  EnumHitboxSide PrepareNextTarget();
  void LastHitMove();
  void ChangeWindDirection();
  bool BallIsReadyToChangeDirectionOnWind() const;
  bool BallIsInPhysicalHitbox() const;
  // The ball's height at the moment presses are judged: where it is drawn, moved along its flight by
  // the difference of the beat clock's visual and audio offsets (so a press judged as earlier meets
  // the ball where it was then). With equal offsets, where it is drawn.
  float JudgedHeight() const;
  // The ball, coming down, has passed below the line at `_y` by its own flight, and a press judged
  // now could no longer meet it above the line either: where it is drawn and where presses are
  // judged are both under it. A ball rising from the girl is never under the line, whatever the
  // offsets, and the judging's shift neither hastens the line for a return the game makes itself on
  // the drawn beat nor cuts short a late player's window.
  bool IsBelow(float _y) const;

  // The win is still to be announced.
  bool TriggerWin() const { return triggerWin; }
  Vector3 LastHitDirection() const { return lastHitDirection; }

  void Awake() override;
  void LateUpdate() override;

 private:
  BallController* Controller();
  Vector3 GetRandomTarget();
  void Fly();
  void FlyOut();
  void CheckWin();

  Vector3 lastHitDirection;
  bool triggerWin = false;
  int preparedIndex = -1;  // the next flight's zone, drawn ahead; -1 when not
};

}  // namespace tt::game
