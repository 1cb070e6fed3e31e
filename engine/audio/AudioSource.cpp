/*
 * Turns an AudioSource's fields and commands into calls on back-end voices, and runs a
 * PlaybackClock beside the main voice so that time() has an answer between position reports.
 * Commands change voice, clock and state together, so the three must be kept in step. Field
 * changes go out through PushParams, which compares them with `applied` and sends what differs.
 * Poll carries news the other way: it notices that the clip ended and corrects the clock from the
 * device's report. With no back end the state still changes, but Now() stays at 0.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSourceImpl.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace tt {

using audio::VoiceState;
using State = AudioSource::Impl::State;

// The audio system keeps this raw Impl pointer, so the destructor has to take it out again.
AudioSource::AudioSource() : impl_(std::make_unique<Impl>(this)) { audio::RegisterSource(impl_.get()); }

// Leaves the audio system's list first, while the Impl still exists, then clears the filters' back
// pointers, which would otherwise dangle if a filter component outlives its source.
AudioSource::~AudioSource() {
  audio::UnregisterSource(impl_.get());
  if (impl_->lowPass) static_cast<AudioSourceFilter*>(impl_->lowPass)->source_ = nullptr;
  if (impl_->reverb) static_cast<AudioSourceFilter*>(impl_->reverb)->source_ = nullptr;
}

// --- Impl ---

double AudioSource::Impl::Now() const {
  audio::Backend* b = audio::CurrentBackend();
  return b ? b->Clock() : 0.0;
}

double AudioSource::Impl::ClipLength() const { return bound ? bound->lengthSeconds() : 0.0; }

// True when a voice is there to use. A new voice holds no clip and has been told nothing, so
// `bound` and `applied` are reset with it; the pitch of -1 in a fresh Applied can't equal a real
// rate, which makes the next PushParams send the parameters.
bool AudioSource::Impl::EnsureVoice() {
  if (voice) return true;
  audio::Backend* b = audio::CurrentBackend();
  if (!b) return false;
  voice = b->CreateVoice();
  bound.reset();
  applied = Applied{};
  return voice != nullptr;
}

float AudioSource::Impl::effectiveGain() const {
  if (owner->mute) return 0.0f;
  float g = std::clamp(owner->volume, 0.0f, 1.0f);
  // NaN is unequal to itself; this turns a NaN volume into silence before it reaches the mixer
  // gain or a voice.
  if (!(g == g)) g = 0.0f;
  if (owner->outputAudioMixerGroup) g *= owner->outputAudioMixerGroup->gain();
  return g;
}

// An absent or disabled filter leaves its values at their defaults, so changing a disabled
// filter's fields makes no difference to the comparison in PushParams.
audio::FilterState AudioSource::Impl::desiredFilters() const {
  audio::FilterState f;
  if (lowPass && lowPass->enabled()) {
    f.lowPass = true;
    f.cutoffFrequency = lowPass->cutoffFrequency;
    f.lowpassResonanceQ = lowPass->lowpassResonanceQ;
  }
  if (reverb && reverb->enabled()) {
    f.reverb = true;
    f.dryLevel = reverb->dryLevel;
    f.room = reverb->room;
    f.decayTime = reverb->decayTime;
    f.decayHFRatio = reverb->decayHFRatio;
  }
  return f;
}

void AudioSource::Impl::PushGain() {
  // A negative applied gain means no parameters have been sent yet; the first PushParams will send
  // them all.
  if (!voice || applied.gain < 0.0f) return;
  const float gain = effectiveGain();
  if (gain == applied.gain) return;
  // Pitch and loop are repeated from `applied`, not read from the fields: a pending change to
  // either must go through PushParams, which tells the clock as well.
  voice->SetParams(gain, applied.pitch, applied.loop);
  for (OneShot& s : oneShots)
    if (s.voice) s.voice->SetParams(gain * s.scale, applied.pitch, false);
  applied.gain = gain;
}

void AudioSource::Impl::PushParams(double now) {
  if (state != State::Stopped && owner->clip != bound) {
    // A new clip replaces what was playing, as assigning a clip does on a playing source.
    owner->Stop();
  }
  if (!voice) return;
  const float gain = effectiveGain();
  // NaN becomes normal speed and a negative pitch becomes 0: a pitch of -2 gives rate 0.
  const float rate = std::max(0.0f, owner->pitch == owner->pitch ? owner->pitch : 1.0f);
  const bool looping = owner->loop;
  if (gain != applied.gain || rate != applied.pitch || looping != applied.loop) {
    // The clock must learn of a new rate or loop setting along with the voice, or time() would
    // drift from what is played until reports pulled it back.
    if (rate != applied.pitch) clock.SetRate(now, rate);
    if (looping != applied.loop) clock.SetLoop(now, looping);
    voice->SetParams(gain, rate, looping);
    for (OneShot& s : oneShots)
      if (s.voice) s.voice->SetParams(gain * s.scale, rate, false);
    applied.gain = gain;
    applied.pitch = rate;
    applied.loop = looping;
  }
  const audio::FilterState filters = desiredFilters();
  if (!(filters == applied.filters)) {
    voice->SetFilters(filters);
    for (OneShot& s : oneShots)
      if (s.voice) s.voice->SetFilters(filters);
    applied.filters = filters;
  }
}

void AudioSource::Impl::Poll(double now) {
  // One-shots are checked before the state test because they can be playing while the source
  // itself is stopped. Clearing `active` frees the slot for PlayOneShot.
  for (OneShot& s : oneShots)
    if (s.active && s.voice && s.voice->Poll().state == VoiceState::Stopped) s.active = false;
  if (state != State::Playing || !voice) return;
  const audio::VoiceStatus st = voice->Poll();
  if (st.state == VoiceState::Stopped) {
    // The clip ran out.
    state = State::Stopped;
    clock.Stop();
    pendingStart = 0.0;
    return;
  }
  latency = st.latency;
  // The two anchors are one reading and must change together. Without a mixing time in the report,
  // the pair set earlier stays.
  if (st.mixClock >= 0.0) {
    mixAnchor = st.mixClock;
    offsetAnchor = st.offset;
  }
  // The voice's offset is what has been mixed; what is heard trails it by the latency, scaled to
  // clip time. At offset 2.0 with 0.05 s latency and pitch 2, the position heard is 1.9.
  const double reported = st.offset - st.latency * applied.pitch;
  // The back end needs no null check here: a voice exists, and Shutdown releases the voices before
  // it drops the back end.
  clock.Report(now, reported, st.fresh, audio::CurrentBackend()->ReportInterval());
}

// Silences the voices but keeps them, so a later Play or one-shot can reuse them.
void AudioSource::Impl::StopVoices() {
  if (voice) voice->Stop();
  for (OneShot& s : oneShots) {
    if (s.voice) s.voice->Stop();
    s.active = false;
  }
}

void AudioSource::Impl::ReleaseVoices() {
  voice.reset();
  for (OneShot& s : oneShots) s = OneShot{};
  bound.reset();
  applied = Applied{};
  state = State::Stopped;
  clock.Stop();
  pendingStart = 0.0;
  scheduledAt = -1.0;
}

// --- AudioSource ---

namespace {
std::string Describe(const AudioSource& s) {
  return s.gameObject() ? "'" + s.gameObject()->name + "'" : std::string("(detached)");
}
}  // namespace

void AudioSource::Play() { impl_->Begin(-1.0); }

void AudioSource::PlayScheduled(double dspTime) {
  Impl& m = *impl_;
  // A paused source is handled here because Begin would pass it to UnPause, which resumes at once
  // and ignores the time asked for.
  if (m.state == State::Paused && m.bound == clip && m.voice) {
    // Taken from the voice and not from time(), which trails the mixed position by the latency and
    // would replay a little of the clip.
    const double at = m.voice->Poll().offset;
    for (Impl::OneShot& s : m.oneShots)
      if (s.voice && s.active) s.voice->Resume();
    m.voice->StartAt(at, dspTime);
    m.scheduledAt = dspTime;
    // Held where it froze until the reports show the music moving again.
    m.clock.Resume(m.Now());
    m.state = State::Playing;
    return;
  }
  // NaN and infinities become -1, which means at once. A negative time becomes 0, which isn't
  // ahead of the mixing clock and so also starts at once.
  m.Begin(std::isfinite(dspTime) ? std::max(0.0, dspTime) : -1.0);
}

double AudioSource::DspTimeOf(double clipTime) const {
  const Impl& m = *impl_;
  audio::Backend* b = audio::CurrentBackend();
  const double mixNow = b ? b->MixClock() : 0.0;
  const double rate = m.applied.pitch > 0.0f ? m.applied.pitch : std::max(0.0f, pitch == pitch ? pitch : 1.0f);
  if (!(rate > 0.0)) return mixNow;
  if (m.state == State::Playing && m.mixAnchor >= 0.0) return m.mixAnchor + (clipTime - m.offsetAnchor) / rate;
  if (m.state == State::Playing) {
    // Where the device tells no mixing time: from the heard position, on the clock being heard.
    return (b ? b->HeardClock() : mixNow) + (clipTime - time()) / rate;
  }
  return mixNow + (clipTime - static_cast<double>(time())) / rate;
}

// Common path of Play and PlayScheduled. A paused source still bound to the same clip is only
// resumed; one whose clip was changed starts the new clip from 0.
void AudioSource::Impl::Begin(double mixTime) {
  AudioSource& self = *owner;
  Impl& m = *this;
  const std::shared_ptr<AudioClip>& clip = self.clip;
  const float pitch = self.pitch;
  const bool loop = self.loop;
  if (self.gameObject() && !self.isActiveAndEnabled()) {
    Log::Warning("AudioSource " + Describe(self) + " is not active and enabled; cannot play");
    return;
  }
  if (!clip) {
    Log::Warning("AudioSource " + Describe(self) + " has no clip to play");
    return;
  }
  if (m.state == State::Paused && m.bound == clip) {
    self.UnPause();
    return;
  }
  // The position left by SetTime counts only for a stopped source and is used once; restarting a
  // playing source goes back to 0.
  const double start = m.state == State::Stopped ? m.pendingStart : 0.0;
  m.pendingStart = 0.0;
  const double now = m.Now();
  audio::Backend* backend = audio::CurrentBackend();
  const double mixNow = backend ? backend->MixClock() : 0.0;
  const double ahead = mixTime > mixNow ? mixTime - mixNow : 0.0;
  if (m.EnsureVoice()) {
    if (m.bound != clip) {
      // Dropped before the attempt, so that a clip the voice refuses doesn't leave the old one
      // marked as held.
      m.bound.reset();
      if (!m.voice->SetClip(clip)) {
        m.state = State::Stopped;
        m.clock.Stop();
        return;
      }
    }
    // Must come before PushParams, which stops a source that is playing or paused when its clip
    // differs from `bound`. The parameters in turn go out before the start, so the first samples
    // already have the right gain and pitch.
    m.bound = clip;
    m.PushParams(now);
    if (ahead > 0.0)
      m.voice->StartAt(start, mixTime);
    else
      m.voice->Start(start);
  } else {
    m.bound = clip;  // no back end: keep the state so the game's logic still runs
  }
  const float p = std::max(0.0f, pitch == pitch ? pitch : 1.0f);
  m.mixAnchor = backend ? mixNow + ahead : -1.0;
  m.scheduledAt = ahead > 0.0 ? mixTime : -1.0;
  m.offsetAnchor = start;
  // The clock starts where the start will be heard: after any wait for its mixing time and the
  // output's latency. Starting it at the start itself would hold it there until the sound arrived.
  // The latency planned with is the buffer's full depth, so the clock starts at the truth or behind
  // it, where the first report moves it on; a start placed ahead could only wait.
  const double heardAfter = backend ? backend->OutputLatency() : 0.0;
  // For a start at 0 that is 0.5 s ahead with 0.05 s latency, the clock begins at -0.55 at pitch 1
  // and crosses 0 after 0.55 s. At pitch 2 it begins at -1.1 and crosses 0 at the same moment.
  m.clock.Start(now, start - (ahead + heardAfter) * p, p, clip->lengthSeconds(), loop);
  m.state = State::Playing;
}

// One-shots are paused even when the source itself isn't playing. They stay active, so their slots
// still count as busy.
void AudioSource::Pause() {
  Impl& m = *impl_;
  for (Impl::OneShot& s : m.oneShots)
    if (s.voice && s.active) s.voice->Pause();
  if (m.state != State::Playing) return;
  m.clock.Pause(m.Now());
  if (m.voice) m.voice->Pause();
  m.state = State::Paused;
  m.scheduledAt = -1.0;
}

void AudioSource::UnPause() {
  Impl& m = *impl_;
  for (Impl::OneShot& s : m.oneShots)
    if (s.voice && s.active) s.voice->Resume();
  if (m.state != State::Paused) return;
  if (m.voice) m.voice->Resume();
  m.clock.Resume(m.Now());
  m.state = State::Playing;
}

// Also clears a position set by SetTime, so a caller who wants to start elsewhere must call
// SetTime after Stop.
void AudioSource::Stop() {
  Impl& m = *impl_;
  m.StopVoices();
  m.clock.Stop();
  m.state = State::Stopped;
  m.pendingStart = 0.0;
  m.scheduledAt = -1.0;
}

bool AudioSource::isScheduled() const {
  const Impl& m = *impl_;
  // `scheduledAt` isn't cleared when the mixer gets there; the comparison with the mixing clock
  // below is what ends the waiting.
  if (m.state != State::Playing || !(m.scheduledAt >= 0.0)) return false;
  audio::Backend* b = audio::CurrentBackend();
  return b && m.scheduledAt > b->MixClock();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  Impl& m = *impl_;
  if (!oneShot) return;
  if (gameObject() && !isActiveAndEnabled()) {
    Log::Warning("AudioSource " + Describe(*this) + " is not active and enabled; cannot play a one-shot");
    return;
  }
  audio::Backend* b = audio::CurrentBackend();
  if (!b) return;
  // Takes the first free slot, otherwise the one started longest ago. With all four busy and
  // started as 5, 6, 7 and 8, the sound numbered 5 is cut off.
  Impl::OneShot* slot = &m.oneShots[0];
  for (Impl::OneShot& s : m.oneShots) {
    if (!s.active) {
      slot = &s;
      break;
    }
    if (s.started < slot->started) slot = &s;
  }
  if (!slot->voice) slot->voice = b->CreateVoice();
  if (!slot->voice || !slot->voice->SetClip(oneShot)) {
    slot->active = false;
    return;
  }
  slot->scale = std::max(0.0f, volumeScale);
  const float p = std::max(0.0f, pitch == pitch ? pitch : 1.0f);
  // Sent directly, since PushParams passes values to one-shots only when the source's own have
  // changed.
  slot->voice->SetParams(m.effectiveGain() * slot->scale, p, false);
  slot->voice->SetFilters(m.desiredFilters());
  slot->voice->Start(0.0);
  slot->started = ++m.oneShotCount;
  slot->active = true;
}

float AudioSource::time() const {
  const Impl& m = *impl_;
  if (m.state == State::Stopped) return static_cast<float>(m.pendingStart);
  return static_cast<float>(m.clock.Position(m.Now()));
}

void AudioSource::SetTime(float seconds) {
  Impl& m = *impl_;
  if (!(seconds == seconds)) return;
  // While playing or paused, the limit comes from the clip the voice holds, which may differ from
  // a newly assigned `clip` until the next PushParams.
  const std::shared_ptr<AudioClip>& target = m.state == State::Stopped ? clip : m.bound;
  double s = std::max(0.0, static_cast<double>(seconds));
  if (target) {
    const double length = target->lengthSeconds();
    // The very end would stop the source at once; stay just inside.
    s = std::min(s, std::max(0.0, length - 1.0 / std::max(1, target->frequency())));
  }
  if (m.state == State::Stopped) {
    m.pendingStart = s;
    return;
  }
  if (m.voice) m.voice->Seek(s);
  m.clock.Seek(m.Now(), s);
}

bool AudioSource::isPlaying() const { return impl_->state == State::Playing; }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// Stop rewinds, so a source that is enabled again doesn't continue from where it was.
void AudioSource::OnDisable() { Stop(); }

}  // namespace tt
