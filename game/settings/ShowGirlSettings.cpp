/*
 * At start, reads the saved flag into `showGirl` and sets the toggle, if any, to match.
 */
#include "game/settings/ShowGirlSettings.h"

#include "engine/ui/Widgets.h"
#include "game/persistence/SaveData.h"

namespace tt::game {

void ShowGirlSettings::LoadShowGirl() {
  showGirl = SaveData::current().ShowGirl();
  if (showGirlToggle) showGirlToggle->SetIsOn(showGirl);
}

}  // namespace tt::game
