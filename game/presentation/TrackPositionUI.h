#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// The bar that empties over the track. Not drawn yet: the run flow's restart calls it and nothing
// happens.
class TrackPositionUI : public Component {
 public:
  void ResetTrackPosition() {}
};

}  // namespace tt::game
