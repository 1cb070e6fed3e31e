/*
 * Ties a filter component to the AudioSource beside it by storing the filter's pointer in the
 * source's Impl, and removes it on destruction.
 */
#include "engine/audio/AudioFilters.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSourceImpl.h"
#include "engine/core/GameObject.h"

namespace tt {

AudioSourceFilter::~AudioSourceFilter() { Attach(false); }

// Called from both Awake and OnEnable, so a source missing the first time is looked for again.
void AudioSourceFilter::Find() {
  if (source_) return;
  source_ = GetComponent<AudioSource>();
  Attach(true);
}

// Detaching clears the slot only if this filter still holds it, as another may have taken its
// place.
void AudioSourceFilter::Attach(bool on) {
  if (!source_) return;
  AudioSource::Impl& impl = *source_->impl();
  // Comparisons go through the base: when detaching, the derived part is already destroyed.
  if (kind_ == Kind::LowPass) {
    if (on)
      impl.lowPass = static_cast<AudioLowPassFilter*>(this);
    else if (impl.lowPass && static_cast<AudioSourceFilter*>(impl.lowPass) == this)
      impl.lowPass = nullptr;
  } else {
    if (on)
      impl.reverb = static_cast<AudioReverbFilter*>(this);
    else if (impl.reverb && static_cast<AudioSourceFilter*>(impl.reverb) == this)
      impl.reverb = nullptr;
  }
}

void AudioSourceFilter::Awake() { Find(); }
void AudioSourceFilter::OnEnable() { Find(); }

}  // namespace tt
