#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// The win screen's statistics. Not built yet: the win calls it and nothing is filled in.
class StatisticsManager : public Component {
 public:
  void UpdateStatistics() {}
};

}  // namespace tt::game
