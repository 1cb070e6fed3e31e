/*
 * Compares the active bindings with the defaults to choose between a picture with printed keys and
 * blank caps with words over them. Apply stores the bindings it drew, and LateUpdate calls it
 * again only when they differ. The words' visibility is matched to the picture each frame, apart
 * from that.
 */
#include "game/settings/KeyCapLabels.h"

#include "engine/input/KeyNames.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tt::game {

bool KeyCapLabels::ShowsDefaultArt() const {
  const KeyBindings& keys = KeyBindings::Active();
  const KeyBindings defaults = KeyBindings::Defaults();
  // Only the caps in the picture matter: rebinding an action it does not show keeps the default
  // art.
  for (int i = 0; i < count && i < 2; ++i)
    if (keys.KeyFor(actions[static_cast<std::size_t>(i)]) != defaults.KeyFor(actions[static_cast<std::size_t>(i)]))
      return false;
  return true;
}

void KeyCapLabels::Apply() {
  shown_ = KeyBindings::Active();
  applied_ = true;
  const bool own = ShowsDefaultArt();
  if (image) image->sprite = own ? defaultArt : blankArt;
  for (int i = 0; i < 2; ++i) {
    ui::Text* label = labels[static_cast<std::size_t>(i)];
    if (!label) continue;
    // Both labels are written, so a one-cap picture clears its second label, and returning to the
    // default keys clears the old words.
    label->SetText(own || i >= count ? "" : KeyLabel(shown_.KeyFor(actions[static_cast<std::size_t>(i)])));
  }
}

void KeyCapLabels::Start() { Apply(); }

void KeyCapLabels::LateUpdate() {
  if (!applied_ || !(KeyBindings::Active() == shown_)) Apply();
  // The tutorial switches the picture's drawing on and off; the words go with it.
  const bool drawn = image && image->enabled() && image->isActiveAndEnabled();
  // The state is compared first, so SetEnabled is called only on a change.
  for (ui::Text* label : labels)
    if (label && label->enabled() != drawn) label->SetEnabled(drawn);
}

}  // namespace tt::game
