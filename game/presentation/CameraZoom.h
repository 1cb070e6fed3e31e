#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// The camera's zoom on a hit. Not written yet: the hit effects call it and nothing happens.
class CameraZoom : public Component {
 public:
  void CameraZoomIn() {}
};

}  // namespace tt::game
