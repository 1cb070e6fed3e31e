#include "game/presentation/SFXManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace tt::game {

void SFXManager::Awake() {
  audioSource = GetComponent<AudioSource>();
  // Decoded now, so the first hit does not decode in its frame.
  for (const auto* clip : {&pongSFX, &phewSFX})
    if (*clip) (*clip)->EnsureLoaded();
}

void SFXManager::PlaySFX(const std::shared_ptr<AudioClip>& _clip) {
  if (!audioSource) audioSource = GetComponent<AudioSource>();
  if (!audioSource || !_clip) return;  // a build without its sounds stays silent
  if (audioSource->clip != _clip) audioSource->clip = _clip;
  audioSource->Stop();
  audioSource->Play();
}

}  // namespace tt::game
