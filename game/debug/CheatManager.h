#pragma once
#include "engine/core/Component.h"

namespace tt {
class AudioSource;
}

namespace tt::game {

class NintendoInput;
class SaveLoadManager;
class StoryManager;

// The debug shortcut: ten quick presses of Z (or the console's Y) jump the story to its last stage
// with every stage opened, saved at once.
class CheatManager : public Component {
 public:
  bool enableCheats = true;
  NintendoInput* nintendoInput = nullptr;
  AudioSource* confirmSound = nullptr;
  SaveLoadManager* saveLoadManager = nullptr;
  StoryManager* storyManager = nullptr;

  void Update() override;

  int currentTapsForTest() const { return currentTaps; }

 private:
  void Cheat();

  float timerMax = 0.5f;
  float timer = 0.0f;
  int tapsToCheat = 10;
  int currentTaps = 0;
};

}  // namespace tt::game
