/*
 * Sets the panel's visibility once at start, then flips it on each F3 press.
 */
#include "game/debug/DebugOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace tt::game {

void DebugOverlay::Start() {
  if (panel) panel->SetActive(showAtStart);
}

void DebugOverlay::Update() {
  if (panel && Input::GetKeyDown(KeyCode::F3)) panel->SetActive(!panel->activeSelf());
}

}  // namespace tt::game
