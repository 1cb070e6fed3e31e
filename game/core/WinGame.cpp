/*
 * Marks a win with a log line; no game state changes here.
 */
#include "game/core/WinGame.h"

#include "engine/core/Log.h"

namespace tt::game {

void WinGame::OnWinGame() { Log::Info("win"); }

}  // namespace tt::game
