#include "game/settings/LangScrollbar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"

namespace tt::game {

void LangScrollbar::Update() {
  if (!dropdown || PlatformSettings::DetectPlatform() != EnumPlatform::Switch) return;
  // The open list, asked of the drop-down each frame (counting its children miscounts when the
  // selection mark sits among them), and its bar looked up again: a list closed and opened again
  // is a new one with a new bar, which may even take the old one's place in memory.
  GameObject* list = dropdown->list();
  Transform* bar = list ? list->transform().Find("Scrollbar") : nullptr;
  scrollbar = bar ? bar->gameObject()->GetComponent<ui::Scrollbar>() : nullptr;
  if (!scrollbar) {
    currentOption = 0;
    return;
  }
  // The bar follows the option the focus is on, wherever the list opened: counting presses from
  // the top would leave the focus below the rows shown when the list opened on a later language.
  const auto* events = ui::EventSystem::current();
  if (const GameObject* focused = events ? events->currentSelectedGameObject() : nullptr) {
    bool inList = false;
    for (const Transform* t = focused->transform().parent(); t && !inList; t = t->parent())
      inList = t->gameObject() == dropdown->list();
    // The options are the list content's children, in order.
    if (inList) currentOption = focused->transform().GetSiblingIndex();
  }
  const int n = static_cast<int>(dropdown->options.size());
  currentOption = std::clamp(currentOption, 0, std::max(0, n - 1));
  // One option has nowhere to scroll: it is the top.
  const float value = n > 1 ? 1.0f - static_cast<float>(currentOption) / static_cast<float>(n - 1) : 1.0f;
  scrollbar->SetValue(std::clamp(value, 0.0f, 1.0f));
}

}  // namespace tt::game
