#include "game/debug/DebugOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace tt::game {

void DebugOverlay::OnEnable() {
  live_ = this;
  shown_ = panel ? panel->activeSelf() : showAtStart;
}

void DebugOverlay::OnDisable() {
  if (live_ == this) live_ = nullptr;
}

void DebugOverlay::Start() {
  shown_ = showAtStart;
  if (panel) panel->SetActive(shown_);
}

void DebugOverlay::Update() {
  if (!Input::GetKeyDown(KeyCode::F3)) return;
  shown_ = !shown_;
  if (panel) panel->SetActive(shown_);
}

}  // namespace tt::game
