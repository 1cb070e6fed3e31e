#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// The tutorial. Not built yet: a tutorial win calls it and nothing is recorded.
class TutorialManager : public Component {
 public:
  void TutorialPass() {}
  // The phone's play button asks whether the tutorial holds the run; nothing does yet.
  void CheckForTutorial() {}
};

}  // namespace tt::game
