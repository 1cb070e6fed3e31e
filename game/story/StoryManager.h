#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// The story's progress. Not built yet: a story win calls it and nothing is recorded.
class StoryManager : public Component {
 public:
  void StageProceed() {}
};

}  // namespace tt::game
