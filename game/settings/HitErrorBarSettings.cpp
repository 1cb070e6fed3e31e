/*
 * Stores the shown flag and raises it to listeners, at start even when it is unchanged.
 */
#include "game/settings/HitErrorBarSettings.h"

#include "engine/ui/Widgets.h"

namespace tt::game {

void HitErrorBarSettings::Toggle(bool _shown) {
  shown = _shown;
  OnShownChanged.Raise(_shown);
}

void HitErrorBarSettings::Start() {
  if (toggle) toggle->SetIsOnWithoutNotify(shown);
  Toggle(shown);
}

}  // namespace tt::game
