#pragma once
#include "engine/core/Component.h"

namespace tt {
class AudioSource;
}

namespace tt::game {

// The phone's own music player, separate from the gameplay track. Only the player is here so far;
// the run flow stops it directly when a run resumes.
class MobileAudio : public Component {
 public:
  AudioSource* audioSource = nullptr;
};

}  // namespace tt::game
