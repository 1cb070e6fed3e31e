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

void SFXManager::PlaySFX(const std::shared_ptr<AudioClip>& _clip) { PlaySFXAt(_clip, -1.0); }

void SFXManager::PlaySFXAt(const std::shared_ptr<AudioClip>& _clip, double _dspTime) {
  if (!audioSource) audioSource = GetComponent<AudioSource>();
  if (!audioSource || !_clip) return;  // a build without its sounds stays silent
  if (audioSource->clip != _clip) audioSource->clip = _clip;
  audioSource->Stop();
  if (_dspTime >= 0.0)
    audioSource->PlayScheduled(_dspTime);
  else
    audioSource->Play();
}

}  // namespace tt::game
