#pragma once
#include "engine/core/Component.h"

namespace tt {
class GameObject;
namespace ui {
class Text;
}
}  // namespace tt

namespace tt::game {

// Shows the player, once a launch, that progress could not be saved ("Progress could not be saved:
// no space left on the disk"), on a bar over everything for `seconds`; the game goes on beneath.
class WriteFailureNotice : public Component {
 public:
  GameObject* panel = nullptr;  // hidden until a notice comes
  ui::Text* text = nullptr;
  float seconds = 8.0f;

  void Start() override;
  void Update() override;

 private:
  float shownFor_ = -1.0f;
};

}  // namespace tt::game
