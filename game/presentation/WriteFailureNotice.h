#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "game/persistence/WriteFailures.h"
#include "game/settings/PanelTexts.h"

namespace tt {
class GameObject;
namespace ui {
class FontChain;
class Text;
}  // namespace ui
}  // namespace tt

namespace tt::game {

// Shows the player, once a launch, that progress could not be saved ("Progress could not be saved:
// no space left on the disk"), on a bar over everything for `seconds`; the game goes on beneath.
// Written in the language and font in force, and again when they change while it is up.
class WriteFailureNotice : public Component {
 public:
  GameObject* panel = nullptr;  // hidden until a notice comes
  ui::Text* text = nullptr;
  float seconds = 8.0f;
  PanelTexts texts;  // the notice and its reasons (text_ids::kNoticeNotSaved, kNoticeReasons)

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Write();
  float shownFor_ = -1.0f;
  std::optional<WriteFailureReason> reason_;
};

}  // namespace tt::game
