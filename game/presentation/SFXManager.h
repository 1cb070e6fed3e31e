#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace tt {
class AudioClip;
}

namespace tt::game {

// The playfield's sound effects. The clips are designer-set; their player is not wired yet, so
// PlaySFX is silent for now.
class SFXManager : public Component {
 public:
  std::shared_ptr<AudioClip> pongSFX;  // an ordinary hit, each countdown step
  std::shared_ptr<AudioClip> phewSFX;  // a retry save

  void PlaySFX(const std::shared_ptr<AudioClip>& /*_clip*/) {}
};

}  // namespace tt::game
