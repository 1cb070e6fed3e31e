#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace tt::game {

class SaveLoadManager;

// Designer aid: one-shot requests, set from outside, to reset the record or to jump to a stage; each
// is carried out on the next frame and saved at once.
class SaveDataEditor : public tt::Component {
 public:
  bool resetSaveData = false;
  int32_t stage = 1;  // 1..15
  bool setNewStage = false;
  SaveLoadManager* saveLoadManager = nullptr;

  void Update() override;
};

}  // namespace tt::game
