#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/Input.h"

namespace tt {
class AudioSource;
}

namespace tt::game {

class NintendoInput;
class SaveLoadManager;

// The debug shortcut: ten quick presses of Z (or the console's - button) jump the story to its last
// stage with every stage opened, saved at once. A debug tool: it acts only while the debug tools are
// on, and never on a key the player bound to an action (a player may well hit with Z).
class CheatManager : public Component {
 public:
  bool enableCheats = true;
  // Whether the shortcut's key went down this frame and is free for it (the scene passes the key
  // bindings' test); without one only the console's button counts.
  bool (*shortcutKeyDown)(KeyCode _key) = nullptr;
  NintendoInput* nintendoInput = nullptr;
  AudioSource* confirmSound = nullptr;
  SaveLoadManager* saveLoadManager = nullptr;
  // The last stage is saved as the one to play: the story takes it up (the scene connects it).
  Event<> OnLastStageSaved;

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
