#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class Image;
}

namespace tt::game {

struct StageContainerSO;
class StoryManager;

// The chat's avatar: the stage the next run will play (the tutorial's after the tutorial was picked).
class ChooseAvatarChat : public Component {
 public:
  StageContainerSO* stageContainer = nullptr;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowCurrentStage();
  ui::Image* image = nullptr;  // the image on the same object, taken before the first frame
};

// The messages list's avatar: the saved story stage, never the tutorial.
class ChooseAvatarMessage : public Component {
 public:
  StageContainerSO* stageContainer = nullptr;
  StoryManager* storyManager = nullptr;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowStage(int _stage);
  ui::Image* image = nullptr;
};

}  // namespace tt::game
