/*
 * Answers from the audio manager's current position whether the track stands past 0.
 */
#include "game/core/GameStateManager.h"

#include "game/core/AudioManager.h"

namespace tt::game {

bool GameStateManager::TrackHasBegun() const { return audioManager->trackPosition > 0.0f; }

}  // namespace tt::game
