/*
 * Chooses the particles' step interval afresh each frame, so closing the phone or starting a run
 * restores 0.
 */
#include "game/presentation/DustPace.h"

#include "engine/render/ParticleSystem.h"
#include "game/core/GameStateManager.h"

namespace tt::game {

void DustPace::Update() {
  if (!particles || !gameStateManager) return;
  const bool atRest = gameStateManager->mobileIsOn && gameStateManager->GetPauseOrCounting();
  particles->stepInterval = atRest ? restStep : 0.0f;
}

}  // namespace tt::game
