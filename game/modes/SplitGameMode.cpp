/*
 * Polls the boy's hit count and launches both decoys each time it reaches the next multiple of
 * everyNHit. ResetSpltMode puts the counters back to their starting values and hides the decoys.
 */
#include "game/modes/SplitGameMode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/modes/GameModeManager.h"
#include "game/modes/SplitBallFake.h"

namespace tt::game {

void SplitGameMode::ResetSpltMode() {
  boyHits = 0.0f;
  timesSpawned = 1.0f;
  for (SplitBallFake* fake : {fakeBall1, fakeBall2})
    if (fake) fake->Vanish();
}

void SplitGameMode::Update() {
  if (!gameModeManager->IsMode(EnumGameModes::Split)) return;
  const auto h = static_cast<float>(ballHit->GetBoyHits());
  // The count stays the same for many frames between hits; acting only on a change handles each
  // value once.
  if (h == boyHits) return;
  boyHits = h;
  // With everyNHit at 3, the first split comes at hit 3 and the next, with timesSpawned at 2, at
  // hit 6.
  if (h == timesSpawned * static_cast<float>(everyNHit)) {
    Split();
    timesSpawned += 1.0f;
  }
}

void SplitGameMode::Split() {
  // The boy has just aimed the real ball; the decoys take the two zones it is not going to.
  const EnumHitboxSide zone = ballMove->toHitbox.hitSide;
  const Vector3 from = ballMove->transform().position();
  // These defaults already suit a real ball bound for the center.
  EnumHitboxSide first = EnumHitboxSide::Left, second = EnumHitboxSide::Right;
  if (zone == EnumHitboxSide::Left) {
    first = EnumHitboxSide::Center;
  } else if (zone == EnumHitboxSide::Right) {
    first = EnumHitboxSide::Center;
    second = EnumHitboxSide::Left;
  }
  fakeBall1->StartMoving(from, first);
  fakeBall2->StartMoving(from, second);
}

}  // namespace tt::game
