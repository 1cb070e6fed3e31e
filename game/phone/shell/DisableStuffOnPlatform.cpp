/*
 * Switches the platform-dependent controls on or off in one pass at start, all from a single
 * console flag, so the console's set and the phone's set are exact opposites. Nothing is touched
 * without platform settings, nor in the editor unless those settings select the console. Elements
 * left unassigned are skipped.
 */
#include "game/phone/shell/DisableStuffOnPlatform.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "game/phone/shell/FocusNavigation.h"
#include "game/platform/PlatformSettings.h"

namespace tt::game {
namespace {
void Show(GameObject* element, bool shown) {
  if (element) element->SetActive(shown);
}
}  // namespace

void DisableStuffOnPlatform::Start() {
  if (!platformSettings) return;
  const bool console = platformSettings->Platform() == EnumPlatform::Switch;
  // In the design tool the designers see every element as they laid it out.
  if (!console && Application::platform == RuntimePlatform::Editor) return;

  if (imageMark) imageMark->isEnabled = console;
  Show(orientationLabel, !console);
  Show(orientationButton, !console);
  Show(panelMusicPlayerButton, console);
  Show(panelMusicPlayerLogo, console);
  Show(vibrationSlider, console);
  Show(vibrationToggle, !console);
  Show(interpolationLabel, !console);
  Show(interpolationToggle, !console);
  Show(versionNumber, console);
}

}  // namespace tt::game
