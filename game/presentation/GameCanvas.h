#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/types/LayoutRect.h"

namespace tt::ui {
class Canvas;
}

namespace tt::game {

// Switches the playfield's head-up display: on while playing, off while the phone is open.
class GameCanvas : public Component {
 public:
  ui::Canvas* gameCanvas = nullptr;

  void ActivateGameCanvas();
  void DisableGameCanvas();
};

// The HUD button that opens the menu. Until the phone exists the menu is the pause: a tap holds the
// run and another resumes it through a new countdown. Its own layout rectangle is kept here for the
// hit input, which must not take a tap on it for a hit.
class OpenMenuButton : public Component {
 public:
  // A press: the pause toggles (the scene connects it).
  Event<> OnPressed;
  LayoutRect rect;

  void OnClick();

  void Awake() override;
  void Update() override;

 private:
  void Measure();
};

}  // namespace tt::game
