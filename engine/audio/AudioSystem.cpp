/*
 * Owns the one audio back end of the process and the list of sources it drives. Init picks a back
 * end, Update moves sound and sources on by a frame, and Shutdown takes the voices away before the
 * back end goes. All of it shares one SystemState. Sources enter and leave the list whether or not
 * a back end is open, so they can be made before Init and remain after Shutdown.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSourceImpl.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/audio/SimulatedBackend.h"

namespace tt {
namespace {

struct SystemState {
  SystemState() { sources.reserve(256); }
  std::unique_ptr<audio::Backend> backend;
  AudioSettings settings;
  std::vector<AudioSource::Impl*> sources;
  AudioSystem::RenderTap tap;
  // Weak, so that remembering the last preloaded clip doesn't keep its samples in memory.
  std::weak_ptr<AudioClip> preloaded;
};

// Never destroyed: sources owned by static objects may unregister after main returns.
SystemState& S() {
  static SystemState* state = new SystemState();
  return *state;
}

AudioSettings Sanitised(AudioSettings s) {
  s.sampleRate = std::clamp(s.sampleRate, 8000, 192000);
  s.blockFrames = std::clamp(s.blockFrames, 0, 1 << 16);
  // Runs after the clamp, so a negative block size has become 0 by now and also gives 1024 for the
  // OpenAL kinds.
  if (s.blockFrames == 0 && s.kind != AudioBackendKind::Simulated) s.blockFrames = 1024;
  s.periodFrames = std::clamp(s.periodFrames, 0, 1 << 14);
  s.periods = std::clamp(s.periods, 2, 16);
  // Written as a negated test so that NaN, which fails any comparison, ends up as 0 too.
  if (!(s.loopbackLatency >= 0.0) || s.loopbackLatency > 1.0) s.loopbackLatency = 0.0;
  return s;
}

}  // namespace

namespace audio {

Backend* CurrentBackend() { return S().backend.get(); }

void RegisterSource(AudioSource::Impl* source) { S().sources.push_back(source); }

void PushGains() {
  for (AudioSource::Impl* source : S().sources) source->PushGain();
}

void UnregisterSource(AudioSource::Impl* source) {
  auto& list = S().sources;
  auto it = std::find(list.begin(), list.end(), source);
  if (it != list.end()) list.erase(it);
}

}  // namespace audio

// Tries kinds in falling order: Device, then Loopback, then Simulated, starting from the one
// requested. `settings.kind` is rewritten at each step down, so the later tests and settings() see
// the kind really in use.
AudioBackendKind AudioSystem::Init(const AudioSettings& requested) {
  Shutdown();
  SystemState& s = S();
  s.settings = Sanitised(requested);
  std::string error;
  if (s.settings.kind == AudioBackendKind::Device) {
    s.backend = audio::OpenALBackend::OpenDevice(s.settings, &error);
    if (!s.backend) {
      s.settings.kind = AudioBackendKind::Loopback;
      s.backend = audio::OpenALBackend::OpenLoopback(s.settings, &error);
      if (s.backend) {
        std::fprintf(stderr, "audio: no output device could be opened; playing on in silence\n");
      }
    }
  } else if (s.settings.kind == AudioBackendKind::Loopback) {
    s.backend = audio::OpenALBackend::OpenLoopback(s.settings, &error);
  }
  if (!s.backend && s.settings.kind != AudioBackendKind::Simulated) {
    // Without OpenAL's loopback there is still a clock to keep the game in time.
    std::fprintf(stderr, "audio: %s; playing on in silence with a simulated device\n", error.c_str());
    s.settings.kind = AudioBackendKind::Simulated;
  }
  if (s.settings.kind == AudioBackendKind::Simulated) {
    s.backend = std::make_unique<audio::SimulatedBackend>(s.settings.sampleRate, s.settings.blockFrames);
  }
  // A tap may have been set before Init or under an earlier back end; the new one has to be given
  // it again.
  if (auto* al = dynamic_cast<audio::OpenALBackend*>(s.backend.get())) al->SetRenderTap(s.tap);
  return s.settings.kind;
}

void AudioSystem::Shutdown() {
  SystemState& s = S();
  if (!s.backend) return;
  // Voices belong to the back end, so each source lets go of its own while that back end still
  // exists.
  for (AudioSource::Impl* source : s.sources) source->ReleaseVoices();
  s.backend.reset();
}

bool AudioSystem::initialized() { return S().backend != nullptr; }

void AudioSystem::Preload(const std::shared_ptr<AudioClip>& clip) {
  if (!clip || !initialized() || S().settings.kind == AudioBackendKind::Simulated) return;
  // Only the track about to play keeps a read-ahead: one chosen and then passed over frees its own.
  std::shared_ptr<AudioClip> previous = S().preloaded.lock();
  if (previous && previous != clip) previous->DropPrimed();
  S().preloaded = clip;
  clip->PreloadAsync();
}
AudioBackendKind AudioSystem::kind() { return S().settings.kind; }
const AudioSettings& AudioSystem::settings() { return S().settings; }

double AudioSystem::clock() {
  audio::Backend* b = S().backend.get();
  return b ? b->Clock() : 0.0;
}

double AudioSystem::dspTime() {
  audio::Backend* b = S().backend.get();
  return b ? b->MixClock() : 0.0;
}

double AudioSystem::outputLatency() {
  audio::Backend* b = S().backend.get();
  return b ? b->OutputLatency() : 0.0;
}

int AudioSystem::CancelScheduled() {
  int cancelled = 0;
  SystemState& s = S();
  for (size_t i = 0; i < s.sources.size(); ++i) {
    AudioSource* source = s.sources[i]->owner;
    if (source->isScheduled()) {
      // Stop also ends the source's one-shots, including those already sounding.
      source->Stop();
      ++cancelled;
    }
  }
  return cancelled;
}

void AudioSystem::SetRenderTap(RenderTap tap) {
  SystemState& s = S();
  s.tap = std::move(tap);
  if (auto* al = dynamic_cast<audio::OpenALBackend*>(s.backend.get())) al->SetRenderTap(s.tap);
}

// The order matters: fields are pushed first so the audio rendered by Advance uses this frame's
// values, and positions are polled last, against the clock as it stands after the advance.
void AudioSystem::Update(float dt) {
  SystemState& s = S();
  audio::Backend* b = s.backend.get();
  if (!b) return;
  const double before = b->Clock();
  // Index loops: a source's Stop (a clip swapped under it) must not disturb the walk.
  for (size_t i = 0; i < s.sources.size(); ++i) s.sources[i]->PushParams(before);
  // A negative or NaN dt counts as 0, so the back end is never asked to go backwards.
  b->Advance(dt > 0.0f ? static_cast<double>(dt) : 0.0);
  const double after = b->Clock();
  for (size_t i = 0; i < s.sources.size(); ++i) s.sources[i]->Poll(after);
}

}  // namespace tt
