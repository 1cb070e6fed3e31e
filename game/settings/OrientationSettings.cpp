/*
 * Loads the saved orientation into the drop-down and turns the player's choice into a screen
 * orientation request. The drop-down's index is cast straight to the enum, so options and
 * enumerators must share one order. The choice stays in `orientation`; nothing here writes it to
 * the save record.
 */
#include "game/settings/OrientationSettings.h"

#include "engine/input/DeviceOrientation.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "game/persistence/SaveData.h"

namespace tt::game {

void OrientationSettings::LoadOrientation() {
  orientation = static_cast<EnumOrientations>(SaveData::current().orientation);
  if (dropdown) dropdown->SetValue(static_cast<int>(orientation));
}

void OrientationSettings::DropdownOrientationChange(ui::Dropdown* _dropdown) {
  if (!_dropdown) return;
  const int index = _dropdown->value();
  orientation = static_cast<EnumOrientations>(index);
  // A value with no case here sends no request, though `orientation` already holds it.
  switch (orientation) {
    case EnumOrientations::Horizontal:
      DeviceOrientationInfo::RequestScreenOrientation(ScreenOrientationMode::LandscapeLeft);
      break;
    case EnumOrientations::Vertical:
      DeviceOrientationInfo::RequestScreenOrientation(ScreenOrientationMode::Portrait);
      break;
    case EnumOrientations::Auto:
      DeviceOrientationInfo::RequestScreenOrientation(ScreenOrientationMode::AutoRotation);
      break;
  }
  // An index outside the options leaves the label's old text.
  if (orientationUI && index >= 0 && index < static_cast<int>(_dropdown->options.size()))
    orientationUI->SetText(_dropdown->options[static_cast<size_t>(index)].text);
}

}  // namespace tt::game
