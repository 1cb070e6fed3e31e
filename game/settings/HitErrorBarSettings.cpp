#include "game/settings/HitErrorBarSettings.h"

#include "engine/ui/Widgets.h"
#include "game/presentation/HitErrorBar.h"

namespace tt::game {

void HitErrorBarSettings::Toggle(bool _shown) {
  shown = _shown;
  if (bar) bar->SetShown(_shown);
}

void HitErrorBarSettings::Start() {
  if (toggle) toggle->SetIsOnWithoutNotify(shown);
  Toggle(shown);
}

}  // namespace tt::game
