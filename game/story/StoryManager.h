#pragma once
#include "engine/core/Component.h"
#include "game/persistence/SaveData.h"

namespace tt::game {

// The story's progress. Not built yet: a story win calls it and nothing is recorded.
class StoryManager : public Component {
 public:
  void StageProceed() {}
  int maxStage = 15;
  // Every stage has been won once the saved progress has passed the last one.
  bool StoryIsCompleted() const { return SaveData::current().openedStages > maxStage; }
};

}  // namespace tt::game
