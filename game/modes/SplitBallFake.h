#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/types/Enums.h"

namespace tt {
class SpriteRenderer;
}

namespace tt::game {

class Conductor;
class GameStateManager;
class PositionsManager;

// A decoy in Split mode: it leaves the real ball's place in the real ball's colour and flies to
// another of the girl's zones in one beat, then on until it drops out of sight. It has no hit
// component, so no press can return it, and the restart check never looks at it.
class SplitBallFake : public Component {
 public:
  Conductor* conductor = nullptr;
  PositionsManager* positionsManager = nullptr;
  GameStateManager* gameStateManager = nullptr;

 private:
  SpriteRenderer* sprite = nullptr;

 public:
  SpriteRenderer* ballMain = nullptr;

 private:
  Vector3 fromPosition;
  Vector3 toPosition;
  bool toMove = false;
  float baseAlpha = 0.8f;

 public:
  void StartMoving(Vector3 _from, EnumHitboxSide _to);
  // Out of sight and still, as before its first split: a restart or a new run leaves no decoy over
  // the table.
  void Vanish();

  bool IsMoving() const { return toMove; }
  Vector3 FromPosition() const { return fromPosition; }
  Vector3 ToPosition() const { return toPosition; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  SpriteRenderer* Sprite();
};

}  // namespace tt::game
