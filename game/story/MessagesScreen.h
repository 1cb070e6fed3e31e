#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class Button;
class Image;
class Text;
}  // namespace tt::ui

namespace tt::game {

// The messages list's switch: the stage button is built disabled behind a picture that stands for it,
// and is handed over to the player before the first frame.
class ShowStagesMessage : public Component {
 public:
  ui::Button* stageButton = nullptr;
  ui::Image* disabledImage = nullptr;

  void Start() override;
};

class StoryManager;

// The story's stage counter ("3/15"), following the saved stage. The messages list's counter, given
// the story manager, shows a story told to its end as full ("15/15") beside its mark.
class ChatStagesCount : public Component {
 public:
  ui::Text* text = nullptr;
  StoryManager* storyManager = nullptr;
  GameObject* finishedMark = nullptr;

  void Update() override;

 private:
  int shown_ = 0;  // the counter is written again only when the stage changes: making it allocates
};

}  // namespace tt::game
