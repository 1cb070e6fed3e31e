#pragma once
#include "engine/core/Component.h"

namespace tt::ui {

// Clips the object's children to its rectangle, for drawing and for pointer hits (a scroll view's
// viewport). The clip is the rectangle's bounding box on the target.
class RectMask : public Component {};

}  // namespace tt::ui
