#include "game/debug/DebugOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace tt::game {

void DebugOverlay::Start() { Show(); }

void DebugOverlay::Update() {
  // A scene built ahead (the game while the logo plays) shows what F3 decided since.
  if (Input::GetKeyDown(KeyCode::F3)) showAtStart = !showAtStart;
  Show();
}

void DebugOverlay::Show() {
  if (panel && panel->activeSelf() != showAtStart) panel->SetActive(showAtStart);
}

}  // namespace tt::game
