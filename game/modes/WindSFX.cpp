#include "game/modes/WindSFX.h"

#include "engine/audio/AudioSource.h"

namespace tt::game {

void WindSFX::PlayWindReady() { PlayClip(windReady); }
void WindSFX::PlayWindBlow() { PlayClip(windBlow); }

void WindSFX::PlayClip(const std::shared_ptr<AudioClip>& _clip) {
  // A scene built without the sounds still plays the gusts, only silently.
  if (!audioSource || !_clip) return;
  audioSource->clip = _clip;
  audioSource->Play();
}

}  // namespace tt::game
