/*
 * Reads the two saved vibration values into the fields, each before its widget, and sets slider
 * and toggle where present.
 */
#include "game/settings/VibrationSettings.h"

#include "engine/ui/Widgets.h"
#include "game/persistence/SaveData.h"

namespace tt::game {

void VibrationSettings::LoadVibration() {
  vibration = SaveData::current().vibration;
  if (slider) slider->SetValue(vibration);
  vibrationOn = SaveData::current().VibrationOn();
  if (toggle) toggle->SetIsOn(vibrationOn);
}

}  // namespace tt::game
