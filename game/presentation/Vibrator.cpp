/*
 * Turns a ball hit into one short controller rumble scaled by the player's setting.
 */
#include "game/presentation/Vibrator.h"

#include "engine/core/Log.h"
#include "engine/input/Haptics.h"
#include "game/settings/VibrationSettings.h"

namespace tt::game {

void Vibrator::Start() { Haptics::SetEnabled(vibrationOn); }

void Vibrator::HitVibration() {
  if (!vibrationSettings || !vibrationSettings->vibrationOn) return;
  // The strength slider scales the tick: 0 gives none.
  const float intensity = intensityMax * vibrationSettings->vibration;
  // With the default maxima, a slider at 0.6 gives 0.6 heavy and 0.3 light.
  Haptics::Rumble(intensity, intensity * sharpnessMax, hitMilliseconds);
}

void Vibrator::TapVibration() { Log::Info("tap vibro"); }

}  // namespace tt::game
