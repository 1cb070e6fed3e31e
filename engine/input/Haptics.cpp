/*
 * Filters and clamps a rumble request, shows it to the watcher, then sends it to the controllers
 * that are already open and counts those that accept it.
 */
#include "engine/input/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tt {
namespace {

struct State {
  bool enabled = true;
  Haptics::Watcher watcher;
};

State& S() {
  static State s;
  return s;
}

// Scales 0..1 to SDL's 16-bit range, the last 0.5 rounding to nearest: 0.5 becomes 32768.
uint16_t Motor(float v) { return static_cast<uint16_t>(std::clamp(v, 0.0f, 1.0f) * 65535.0f + 0.5f); }

}  // namespace

void Haptics::SetEnabled(bool on) { S().enabled = on; }
bool Haptics::Enabled() { return S().enabled; }
void Haptics::SetWatcher(Watcher watcher) { S().watcher = std::move(watcher); }

int Haptics::Rumble(float low, float high, int milliseconds) {
  if (!S().enabled || milliseconds <= 0) return 0;
  low = std::clamp(low, 0.0f, 1.0f);
  high = std::clamp(high, 0.0f, 1.0f);
  // Checked after clamping, so negative strengths count as silence too.
  if (low == 0.0f && high == 0.0f) return 0;
  // Runs before the subsystem check, so a watcher sees requests even when no controller can be
  // reached.
  if (S().watcher) S().watcher(low, high, milliseconds);
  // The hosts open the controllers; a closed or absent one is simply skipped. Headless runs never
  // start the controller subsystem.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return 0;
  int reached = 0;
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    if (!pad) continue;
    if (SDL_GameControllerRumble(pad, Motor(low), Motor(high), static_cast<Uint32>(milliseconds)) == 0) ++reached;
  }
  return reached;
}

}  // namespace tt
