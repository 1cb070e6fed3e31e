#include "game/settings/ColorFilterSettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Dropdown.h"
#include "game/debug/ColorblindEffect.h"

namespace tt::game {

void ColorFilterSettings::Start() {
  // The filter is added to the scene after the settings are built: look for it once all exist.
  if (!colorblindEffect && gameObject()->scene())
    colorblindEffect = gameObject()->scene()->FindObjectOfType<ColorblindEffect>();
  if (dropdown) dropdown->SetValueWithoutNotify(static_cast<int>(colorFilter));
  Apply();
}

void ColorFilterSettings::DropdownColorFilterChange(ui::Dropdown* _dropdown) {
  if (!_dropdown) return;
  const int index = _dropdown->value();
  if (index < 0 || index > static_cast<int>(ColorVision::Deutan)) return;
  colorFilter = static_cast<ColorVision>(index);
  chosenByPlayer = true;
  Apply();
}

void ColorFilterSettings::Apply() {
  if (colorblindEffect) colorblindEffect->UseSetting(colorFilter);
}

}  // namespace tt::game
