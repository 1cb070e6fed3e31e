#pragma once
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "game/input/KeyBindings.h"

namespace tt {
class Sprite;
}
namespace tt::ui {
class Image;
class Text;
}  // namespace tt::ui

namespace tt::game {

// A picture of keyboard keys (the tutorial's) that follows the bindings: with the default keys it
// shows its own art; with others, blank caps with the bound keys written on them. The words are
// drawn exactly when the picture is.
class KeyCapLabels : public Component {
 public:
  ui::Image* image = nullptr;
  std::shared_ptr<Sprite> defaultArt;  // the caps with their arrows
  std::shared_ptr<Sprite> blankArt;    // the same caps, empty
  int count = 1;                       // caps in the picture (1 or 2)
  std::array<KeyAction, 2> actions{};  // the action each cap stands for
  std::array<ui::Text*, 2> labels{};   // one over each cap

  // True when the picture shows its own art (the keys are the default ones).
  bool ShowsDefaultArt() const;

  void Start() override;
  void LateUpdate() override;

 private:
  void Apply();
  KeyBindings shown_;
  bool applied_ = false;
};

}  // namespace tt::game
