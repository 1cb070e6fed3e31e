/*
 * Copies the saved ball smoothing flag into the component, then shows it on the toggle if one is
 * set.
 */
#include "game/settings/InterpolateBallSettings.h"

#include "engine/ui/Widgets.h"
#include "game/persistence/SaveData.h"

namespace tt::game {

void InterpolateBallSettings::LoadInterpolation() {
  interpolateBall = SaveData::current().InterpolateBall();
  if (interpolateToggle) interpolateToggle->SetIsOn(interpolateBall);
}

}  // namespace tt::game
