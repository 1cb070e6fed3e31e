#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace tt {
class AudioClip;
class AudioSource;
}  // namespace tt

namespace tt::game {

// The playfield's sound effects, all on one player: a new sound cuts off the one before.
class SFXManager : public Component {
 public:
  std::shared_ptr<AudioClip> pongSFX;  // an ordinary hit, each countdown step
  std::shared_ptr<AudioClip> phewSFX;  // a retry save
  AudioSource* audioSource = nullptr;  // the player on the same object, taken before the first frame

  void PlaySFX(const std::shared_ptr<AudioClip>& _clip);
  // The same, heard at `_dspTime` on the audio clock (at once when that has passed): for the sounds
  // the game times to a beat.
  void PlaySFXAt(const std::shared_ptr<AudioClip>& _clip, double _dspTime);

  void Awake() override;
};

}  // namespace tt::game
