#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/render/ColorFilter.h"

namespace tt::game {

// The full-screen colour filter for colour-blind players: while enabled, each finished frame goes
// through the correction for `colorblindMat`; otherwise it is shown unchanged.
class ColorblindEffect : public Component {
 public:
  ColorVision colorblindMat = ColorVision::Deutan;
  bool colorblindEnabled = false;
  // A choice for this run that wins over the settings file (the command line's --color-filter).
  static inline std::optional<ColorVision> overrideSetting;

  // The setting from the extra settings file: enabled for a deficiency, off for none.
  void UseSetting(ColorVision _vision);

  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
};

}  // namespace tt::game
