#pragma once
#include "engine/core/Component.h"

namespace tt {
class ParticleSystem;
}

namespace tt::game {

class GameStateManager;

// The playfield's dust drifts a pixel in a few frames. Held behind the open phone, while no run is
// played, it moves in steps a twentieth of a second apart (a pixel or so each, as it crosses pixels
// anyway): the screen then changes only at those steps and the loop waits between them. In a run,
// and as soon as the phone goes, it moves every frame again.
class DustPace : public Component {
 public:
  ParticleSystem* particles = nullptr;            // designer-set
  GameStateManager* gameStateManager = nullptr;  // designer-set
  float restStep = 0.05f;                         // seconds between steps at rest, designer-set

  void Update() override;
};

}  // namespace tt::game
