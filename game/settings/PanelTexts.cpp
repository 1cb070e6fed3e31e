/*
 * Looks up and fills in the texts of changing screens, and tells whether a screen is drawn.
 */
#include "game/settings/PanelTexts.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/content/Content.h"
#include "game/content/Records.h"

namespace tt::game {

std::string PanelTexts::Get(std::string_view _id) const {
  const TextSO* text = content ? content->FindText(_id) : nullptr;
  // Without content or a matching text the id itself is returned, so a gap shows up as its id.
  return text ? text->GetText(language) : std::string(_id);
}

std::string PanelTexts::Format(std::string_view _id, std::string_view _arg) const {
  std::string s = Get(_id);
  const auto at = s.find("{0}");
  // Only the first "{0}", three characters long, is replaced: "{0} ms" with "+40" gives "+40 ms".
  if (at != std::string::npos) s.replace(at, 3, _arg);
  return s;
}

bool ScreenShown(const GameObject* _screen) {
  if (!_screen || !_screen->activeInHierarchy()) return false;
  const auto* rect = _screen->GetComponent<ui::RectTransform>();
  const ui::Canvas* canvas = rect ? rect->canvas() : nullptr;
  return !canvas || canvas->isDrawn();
}

// Zero gets no sign, and std::to_string writes the minus itself.
std::string SignedMs(int _ms) { return _ms > 0 ? "+" + std::to_string(_ms) : std::to_string(_ms); }

}  // namespace tt::game
