#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace tt {
class AudioClip;
class AudioSource;
}  // namespace tt

namespace tt::game {

// The wind's two sounds: the warning on the return that sets up a gust, and the gust itself.
class WindSFX : public Component {
 public:
  AudioSource* audioSource = nullptr;
  std::shared_ptr<AudioClip> windReady;
  std::shared_ptr<AudioClip> windBlow;

  void PlayWindReady();
  void PlayWindBlow();

 private:
  void PlayClip(const std::shared_ptr<AudioClip>& _clip);
};

}  // namespace tt::game
