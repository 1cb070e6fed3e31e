/*
 * Switches the canvas only when its state differs, and keeps a copy of the button's rectangle that
 * is refreshed every frame.
 */
#include "game/presentation/GameCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace tt::game {

void GameCanvas::ActivateGameCanvas() {
  if (gameCanvas && !gameCanvas->enabled()) gameCanvas->SetEnabled(true);
}

void GameCanvas::DisableGameCanvas() {
  if (gameCanvas && gameCanvas->enabled()) gameCanvas->SetEnabled(false);
}

void OpenMenuButton::Awake() { Measure(); }
void OpenMenuButton::Update() { Measure(); }

// Awake fills the copy before the first Update; without a RectTransform it keeps its last value.
void OpenMenuButton::Measure() {
  if (auto* r = GetComponent<ui::RectTransform>()) {
    const ui::Rect own = r->rect();
    rect = {own.x, own.y, own.width, own.height};
  }
}

void OpenMenuButton::OnClick() {
  OnPressed.Raise();
}

}  // namespace tt::game
