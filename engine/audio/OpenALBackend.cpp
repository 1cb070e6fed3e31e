#include "engine/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"

namespace tt::audio {

// Extension entry points, looked up once per device: linking them directly would tie the engine
// to one OpenAL build.
struct OpenALApi {
  LPALCLOOPBACKOPENDEVICESOFT loopbackOpen = nullptr;
  LPALCISRENDERFORMATSUPPORTEDSOFT renderFormatSupported = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  LPALGETSOURCEDVSOFT getSourcedv = nullptr;  // AL_SOFT_source_latency
  LPALCGETINTEGER64VSOFT getInteger64 = nullptr;  // ALC_SOFT_device_clock
  bool offsetClock = false;                       // AL_SEC_OFFSET_CLOCK_SOFT answers
  bool efx = false;
  LPALGENFILTERS genFilters = nullptr;
  LPALDELETEFILTERS deleteFilters = nullptr;
  LPALFILTERI filteri = nullptr;
  LPALFILTERF filterf = nullptr;
  LPALGENEFFECTS genEffects = nullptr;
  LPALDELETEEFFECTS deleteEffects = nullptr;
  LPALEFFECTI effecti = nullptr;
  LPALEFFECTF effectf = nullptr;
  LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
  LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
  LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
};

namespace {

template <class F>
F AlProc(const char* name) {
  return reinterpret_cast<F>(alGetProcAddress(name));
}

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }

// ALSA and OpenAL describe a failed open in many lines of their own; the caller reports the
// failure in one line, so their chatter is kept off the terminal for the duration of the attempt.
ALCdevice* OpenQuietly(const char* name) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  ALCdevice* device = alcOpenDevice(name);
  std::fflush(stderr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return device;
}

// How far ahead a scheduled voice is queued behind silence; further starts wait for the frames to
// come nearer.
constexpr double kLeadInSeconds = 0.25;

float MillibelToGain(float mB) { return std::pow(10.0f, mB / 2000.0f); }

// EFX's low-pass is a high shelf at a fixed 5 kHz, not a cut-off filter. Give the shelf the
// attenuation that a one-pole low-pass at the requested cut-off has at 5 kHz, so lower cut-offs
// sound duller in the same order a cut-off filter would.
float ShelfGainForCutoff(float cutoff) {
  const float fc = std::max(10.0f, cutoff);
  const float ratio = 5000.0f / fc;
  return std::clamp(1.0f / std::sqrt(1.0f + ratio * ratio), AL_LOWPASS_MIN_GAINHF, AL_LOWPASS_MAX_GAINHF);
}

}  // namespace

class OpenALVoice final : public Voice {
 public:
  // A streamed clip plays through this many buffers of about kBufferSeconds each: enough to ride
  // out a frame that runs long, little enough that a track costs next to nothing in memory.
  static constexpr int kQueue = 4;
  static constexpr double kBufferSeconds = 0.1;

  explicit OpenALVoice(OpenALBackend* owner) : owner_(owner) {
    alGetError();
    alGenSources(1, &source_);
    if (alGetError() != AL_NO_ERROR) {
      source_ = 0;
      Log::Error("audio: OpenAL could not create a source");
      return;
    }
    // Game sounds are not placed in space: at the listener, no distance fall-off.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    owner_->voices_.push_back(this);
  }

  ~OpenALVoice() override {
    auto& list = owner_->voices_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (source_) {
      alSourceStop(source_);
      alSourcei(source_, AL_BUFFER, 0);
      alDeleteSources(1, &source_);
    }
    if (queueBuffers_[0]) alDeleteBuffers(kQueue, queueBuffers_.data());
    if (clip_ && !streaming_) owner_->ReleaseBuffer(clip_.get());
    const OpenALApi& api = *owner_->api_;
    if (slot_) api.deleteSlots(1, &slot_);
    if (effect_) api.deleteEffects(1, &effect_);
    if (directFilter_) api.deleteFilters(1, &directFilter_);
    if (sendFilter_) api.deleteFilters(1, &sendFilter_);
  }

  bool SetClip(const std::shared_ptr<AudioClip>& clip) override {
    if (!source_) return false;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    ClearQueue();
    // The old clip's buffer is let go only after the new one is taken: an effect played again on the
    // same voice keeps its buffer instead of being decoded from its file once more.
    struct ReleaseAfter {
      OpenALBackend* owner;
      std::shared_ptr<AudioClip> clip;
      ~ReleaseAfter() {
        if (clip) owner->ReleaseBuffer(clip.get());
      }
    } previous{owner_, streaming_ ? nullptr : std::move(clip_)};
    clip_.reset();
    stream_.reset();
    streaming_ = false;
    DropPrimedHead();
    want_ = VoiceState::Stopped;
    pending_ = prefixed_ = pausedBeforeStart_ = false;
    leadFrames_ = 0;
    staticBuffer_ = 0;
    if (!clip) return false;
    if (clip->streamed()) {
      // The read-ahead of a preloaded track spares this frame the file and the decoder.
      if (auto primed = clip->TakePrimed(); primed && primed->stream) {
        stream_ = std::move(primed->stream);
        primedHead_ = std::move(primed->head);
      } else {
        stream_ = clip->OpenStream();
      }
      if (!stream_) return false;
      if (!queueBuffers_[0]) {
        alGetError();
        alGenBuffers(kQueue, queueBuffers_.data());
        if (alGetError() != AL_NO_ERROR) {
          queueBuffers_.fill(0);
          stream_.reset();
          Log::Error("audio: OpenAL could not create the buffers to stream '" + clip->path() + "'");
          return false;
        }
      }
      streaming_ = true;
      clipFrames_ = clip->samples();
      bufferFrames_ = std::max(1, static_cast<int>(std::lround(kBufferSeconds * clip->frequency())));
      scratch_.assign(static_cast<size_t>(bufferFrames_) * static_cast<size_t>(clip->channels()), 0);
      rate_ = clip->frequency();
      format_ = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
      clip_ = clip;
      return true;
    }
    std::vector<std::int16_t>().swap(scratch_);
    const unsigned buffer = owner_->AcquireBuffer(clip);
    if (!buffer) return false;
    clip_ = clip;
    staticBuffer_ = buffer;
    rate_ = clip->frequency();
    format_ = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
    return true;
  }

  void Start(double offset) override {
    if (!source_) return;
    pending_ = pausedBeforeStart_ = false;
    if (streaming_) {
      Requeue(offset, true, 0);
    } else {
      alSourceStop(source_);
      UnqueueLeadIn();
      alSourceRewind(source_);
      if (offset > 0.0) alSourcef(source_, AL_SEC_OFFSET, static_cast<float>(offset));
      alSourcePlay(source_);
    }
    want_ = VoiceState::Playing;
    Saw(offset);
  }

  // A scheduled start waits here until it is near enough for the lead-in of silence to cover it, then
  // is queued behind that silence with the sample offset that makes the clip begin at `mixTime`.
  void StartAt(double offset, double mixTime) override {
    if (!source_) return;
    if (!(mixTime > owner_->MixClock())) {
      Start(offset);
      return;
    }
    // What was playing stops now, as a restart would stop it.
    alSourceStop(source_);
    pending_ = true;
    pendingOffset_ = offset;
    pendingAt_ = mixTime;
    want_ = VoiceState::Playing;
    Saw(offset);
    SubmitPending();
  }
  void Pause() override {
    if (!source_) return;
    if (pending_) {
      // Not yet begun: it begins from its start when resumed.
      pending_ = false;
      alSourceStop(source_);
      if (streaming_) {
        Requeue(pendingOffset_, false, 0);
      } else {
        UnqueueLeadIn();
        alSourcef(source_, AL_SEC_OFFSET, static_cast<float>(pendingOffset_));
      }
      want_ = VoiceState::Paused;
      pausedBeforeStart_ = !streaming_;  // a stopped source, which a resume must start
      lastOffset_ = pendingOffset_;
      return;
    }
    alSourcePause(source_);
    if (want_ == VoiceState::Playing) want_ = VoiceState::Paused;
  }
  void Resume() override {
    if (!source_) return;
    if (pausedBeforeStart_) {
      pausedBeforeStart_ = false;
      if (want_ == VoiceState::Paused) {
        alSourcePlay(source_);
        want_ = VoiceState::Playing;
        Saw(lastOffset_);
      }
      return;
    }
    if (State() != VoiceState::Paused) return;
    alSourcePlay(source_);
    want_ = VoiceState::Playing;
    Saw(lastOffset_);
  }
  void Stop() override {
    if (!source_) return;
    pending_ = pausedBeforeStart_ = false;
    alSourceStop(source_);
    if (streaming_) {
      alSourcei(source_, AL_BUFFER, 0);
      ClearQueue();
      headFrame_ = 0;
    } else {
      UnqueueLeadIn();
      alSourceRewind(source_);
    }
    want_ = VoiceState::Stopped;
  }
  void Seek(double offset) override {
    if (!source_) return;
    if (pending_) {
      pendingOffset_ = offset;
    } else if (streaming_) {
      if (want_ != VoiceState::Stopped) Requeue(offset, want_ == VoiceState::Playing, 0);
    } else {
      alSourcef(source_, AL_SEC_OFFSET, static_cast<float>(offset + LeadInSeconds()));
    }
    Saw(offset);
  }

  void SetParams(float gain, float pitch, bool loop) override {
    if (!source_) return;
    alSourcef(source_, AL_GAIN, std::max(0.0f, gain));
    alSourcef(source_, AL_PITCH, std::max(0.0f, pitch));
    pitch_ = std::max(0.0f, pitch);
    // A streamed clip loops in its reader; looping the queue would replay the same few buffers (and a
    // clip behind a lead-in of silence would loop the silence with it).
    loop_ = loop;
    alSourcei(source_, AL_LOOPING, loop && !streaming_ && !prefixed_ ? AL_TRUE : AL_FALSE);
  }

  void SetFilters(const FilterState& f) override {
    const OpenALApi& api = *owner_->api_;
    if (!source_ || !api.efx) return;
    const float dry = f.reverb ? std::min(1.0f, MillibelToGain(f.dryLevel)) : 1.0f;
    const float shelf = f.lowPass ? ShelfGainForCutoff(f.cutoffFrequency) : 1.0f;
    if (f.lowPass || dry < 1.0f) {
      if (!directFilter_) directFilter_ = MakeLowPass();
      api.filterf(directFilter_, AL_LOWPASS_GAIN, dry);
      api.filterf(directFilter_, AL_LOWPASS_GAINHF, shelf);
      alSourcei(source_, AL_DIRECT_FILTER, static_cast<ALint>(directFilter_));
    } else {
      alSourcei(source_, AL_DIRECT_FILTER, AL_FILTER_NULL);
    }
    if (!f.reverb) {
      alSource3i(source_, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
      return;
    }
    if (!effect_) {
      api.genEffects(1, &effect_);
      api.effecti(effect_, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
      api.genSlots(1, &slot_);
    }
    api.effectf(effect_, AL_REVERB_GAIN,
                std::clamp(MillibelToGain(f.room), AL_REVERB_MIN_GAIN, AL_REVERB_MAX_GAIN));
    api.effectf(effect_, AL_REVERB_DECAY_TIME,
                std::clamp(f.decayTime, AL_REVERB_MIN_DECAY_TIME, AL_REVERB_MAX_DECAY_TIME));
    api.effectf(effect_, AL_REVERB_DECAY_HFRATIO,
                std::clamp(f.decayHFRatio, AL_REVERB_MIN_DECAY_HFRATIO, AL_REVERB_MAX_DECAY_HFRATIO));
    // A slot copies the effect's parameters when it is attached, so attach after every change.
    api.sloti(slot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_));
    ALuint sendFilter = AL_FILTER_NULL;
    if (f.lowPass) {
      if (!sendFilter_) sendFilter_ = MakeLowPass();
      api.filterf(sendFilter_, AL_LOWPASS_GAIN, 1.0f);
      api.filterf(sendFilter_, AL_LOWPASS_GAINHF, shelf);
      sendFilter = sendFilter_;
    }
    alSource3i(source_, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot_), 0,
               static_cast<ALint>(sendFilter));
  }

  VoiceStatus Poll() override {
    VoiceStatus s;
    if (!source_) return s;
    Service();
    s.state = State();
    if (pending_) {
      // Not queued yet: where it stands on its way to the start.
      const double now = owner_->MixClock();
      s.offset = pendingOffset_ - std::max(0.0, pendingAt_ - now) * pitch_;
      s.mixClock = now;
      s.latency = std::max(0.0, now - owner_->HeardClock());
      s.fresh = false;
      lastOffset_ = s.offset;
      return s;
    }
    const OpenALApi& api = *owner_->api_;
    if (api.offsetClock && owner_->kind_ == AudioBackendKind::Device) {
      // Where the voice stood at a moment of the mixing clock, and how far behind that moment the
      // output is heard (the frame's one reading of the device). Asking the device for its latency
      // per voice would take the sound server's lock once per voice and frame, in the way of the
      // mixer, which needs that lock to write.
      ALdouble clocked[2] = {0.0, -1.0};
      api.getSourcedv(source_, AL_SEC_OFFSET_CLOCK_SOFT, clocked);
      s.offset = clocked[0];
      s.mixClock = clocked[1];
      s.latency = std::max(0.0, s.mixClock - owner_->HeardClock());
    } else if (api.getSourcedv) {
      ALdouble values[2] = {0.0, 0.0};
      api.getSourcedv(source_, AL_SEC_OFFSET_LATENCY_SOFT, values);
      s.offset = values[0];
      s.latency = std::max(0.0, values[1]);
      if (api.offsetClock) {
        ALdouble clocked[2] = {0.0, -1.0};
        api.getSourcedv(source_, AL_SEC_OFFSET_CLOCK_SOFT, clocked);
        s.mixClock = clocked[1];
        s.offset = clocked[0];
      }
    } else {
      ALfloat offset = 0.0f;
      alGetSourcef(source_, AL_SEC_OFFSET, &offset);
      s.offset = offset;
    }
    if (streaming_) s.offset = StreamOffset(s.offset);
    else s.offset -= LeadInSeconds();
    // The loopback device's blocks go nowhere; the latency it is given stands for a sound card's.
    if (owner_->kind_ == AudioBackendKind::Loopback) s.latency += owner_->latency_;
    if (owner_->kind_ == AudioBackendKind::Loopback) {
      s.fresh = s.state == VoiceState::Playing && owner_->blocks_ != seenBlocks_;
    } else {
      s.fresh = s.state == VoiceState::Playing && s.offset != lastOffset_;
    }
    seenBlocks_ = owner_->blocks_;
    lastOffset_ = s.offset;
    return s;
  }

  // Streaming: takes back the buffers the mixer has finished with and fills them with what comes
  // next. Runs once per frame on a device and before every block on the loopback device, so the
  // queue never runs dry however long a frame is. Allocates nothing.
  void Service() {
    if (pending_) SubmitPending();
    if (pending_ || !streaming_ || want_ != VoiceState::Playing) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && queued_ > 0) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(source_, 1, &buffer);
      headFrame_ += ring_[head_].frames;
      head_ = (head_ + 1) % kQueue;
      --queued_;
    }
    if (stream_) Fill();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && state != AL_PAUSED) {
      if (queued_ > 0) {
        // The queue ran dry (a frame took longer than the whole queue): carry on from where the
        // music stood rather than stopping the track.
        alSourcePlay(source_);
      } else {
        // The clip has ended and every buffer has been heard: the reader (its decoder) goes until
        // the track is played again.
        want_ = VoiceState::Stopped;
        stream_.reset();
        DropPrimedHead();
      }
    }
  }

 private:
  struct Queued {
    ALuint buffer = 0;
    long long frames = 0;
  };

  VoiceState State() const {
    if (streaming_ || pending_ || pausedBeforeStart_) return want_;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return VoiceState::Playing;
    if (state == AL_PAUSED) return VoiceState::Paused;
    return VoiceState::Stopped;
  }
  // Only what the device reports after this moment counts as news.
  void Saw(double offset) {
    seenBlocks_ = owner_->blocks_;
    lastOffset_ = offset;
  }
  ALuint MakeLowPass() {
    ALuint filter = 0;
    owner_->api_->genFilters(1, &filter);
    owner_->api_->filteri(filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    return filter;
  }

  void ClearQueue() {
    head_ = queued_ = 0;
    ended_ = false;
  }

  // Drops the queue and refills it from `offset` seconds into the clip, behind `lead` frames of
  // silence.
  long long Requeue(double offset, bool play, long long lead) {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    ClearQueue();
    headFrame_ = 0;
    leadFrames_ = 0;
    if (!stream_) {
      // Played again after it ended: a fresh reader, from a read-ahead if there is one.
      if (auto primed = clip_->TakePrimed(); primed && primed->stream) {
        stream_ = std::move(primed->stream);
        primedHead_ = std::move(primed->head);
      } else {
        stream_ = clip_->OpenStream();
      }
      if (!stream_) return 0;  // the file is gone (logged); the voice stops at its next poll
    }
    const long long frame =
        std::clamp(static_cast<long long>(std::llround(offset * rate_)), 0LL, stream_->frames());
    if (frame == 0 && primedHead_.empty()) {
      // The same track set again (a voice keeps its clip) was read ahead again: use that reader.
      if (auto primed = clip_->TakePrimed(); primed && primed->stream) {
        stream_ = std::move(primed->stream);
        primedHead_ = std::move(primed->head);
      }
    }
    const long long primedFrames = static_cast<long long>(primedHead_.size()) / stream_->channels();
    if (frame == 0 && primedFrames > 0 && stream_->position() == primedFrames) {
      primedUsed_ = 0;  // the first play of a preloaded track: its start is decoded already
      headFrame_ = 0;
    } else {
      DropPrimedHead();
      if (!stream_->Seek(frame)) {
        Log::Warning("audio: cannot seek in '" + stream_->path() + "'; playing from the start");
        stream_->Seek(0);
      }
      headFrame_ = stream_->position();
    }
    warnedShort_ = false;
    long long skip = 0, length = 0;
    if (lead > 0) {
      const ALuint silence = owner_->SilenceBuffer(format_, rate_, &length);
      if (silence) {
        ring_[head_] = Queued{silence, length};
        alSourceQueueBuffers(source_, 1, &silence);
        ++queued_;
        headFrame_ -= length;  // the queue's offset counts the silence too
        skip = length - std::min(lead, length);
      }
    }
    Fill();
    if (skip > 0) alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(skip));
    if (play && queued_ > 0) alSourcePlay(source_);
    return length;
  }

  double LeadInSeconds() const {
    return prefixed_ && rate_ > 0 ? static_cast<double>(leadFrames_) / rate_ : 0.0;
  }

  // A static clip played normally again after a scheduled start: its own buffer, not the queue.
  void UnqueueLeadIn() {
    if (!prefixed_) return;
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(staticBuffer_));
    alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    prefixed_ = false;
    leadFrames_ = 0;
  }

  void SubmitPending() {
    const double ahead = pendingAt_ - owner_->MixClock();
    // Silence buffers hold kLeadInSeconds; queue a little inside that, so the correction below has room.
    if (ahead > kLeadInSeconds * 0.8) return;
    pending_ = false;
    const auto lead = static_cast<long long>(std::llround(std::max(0.0, ahead) * rate_ * pitch_));
    if (lead <= 0) {
      Start(pendingOffset_);
      return;
    }
    long long length = 0;
    if (streaming_) {
      length = Requeue(pendingOffset_, true, lead);
    } else {
      const ALuint silence = owner_->SilenceBuffer(format_, rate_, &length);
      if (!silence) {
        Start(pendingOffset_);
        return;
      }
      alSourceStop(source_);
      alSourcei(source_, AL_BUFFER, 0);
      alSourcei(source_, AL_LOOPING, AL_FALSE);
      const ALuint queue[2] = {silence, staticBuffer_};
      alSourceQueueBuffers(source_, 2, queue);
      prefixed_ = true;
      leadFrames_ = length;
      const long long start = length - std::min(lead, length) +
                              static_cast<long long>(std::llround(std::max(0.0, pendingOffset_) * rate_));
      alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(start));
      alSourcePlay(source_);
    }
    Align(pendingAt_, static_cast<double>(length) / rate_ + (streaming_ ? 0.0 : pendingOffset_));
  }

  // The mixer may have run a period between reading the clock and starting the source, which would
  // start the clip a period late: read where the source stands on the mixer's clock, both at once,
  // and move it so the clip's first sample falls on `mixTime`.
  void Align(double mixTime, double clipAtQueueSeconds) {
    const OpenALApi& api = *owner_->api_;
    if (!api.getSourcedv || !api.offsetClock || rate_ <= 0 || !(pitch_ > 0.0f)) return;
    for (int attempt = 0; attempt < 3; ++attempt) {
      ALdouble v[2] = {0.0, 0.0};
      api.getSourcedv(source_, AL_SEC_OFFSET_CLOCK_SOFT, v);
      const double startsAt = v[1] + (clipAtQueueSeconds - v[0]) / pitch_;
      const double error = startsAt - mixTime;
      if (std::abs(error) * rate_ < 0.5) return;
      const double want = v[0] + error * pitch_;
      if (want < 0.0 || want >= clipAtQueueSeconds) return;  // too late to mend: it plays as it is
      alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(std::llround(want * rate_)));
    }
  }

  // Decodes into every free buffer and queues it. A looping clip wraps inside a buffer, so the
  // seam is sample-exact.
  void Fill() {
    const long long length = stream_->frames();
    while (queued_ < kQueue && !ended_) {
      long long got = 0;
      while (got < bufferFrames_) {
        const long long n = ReadFrames(scratch_.data() + got * stream_->channels(), bufferFrames_ - got);
        got += n;
        if (got == bufferFrames_) break;
        if (stream_->failed() && !warnedShort_) {
          warnedShort_ = true;
          Log::Warning("audio file '" + stream_->path() + "' ends early at " +
                       std::to_string(stream_->position()) + " of " + std::to_string(length) + " frames");
        }
        if (loop_ && (n > 0 || stream_->position() != 0) && stream_->Seek(0)) continue;
        ended_ = true;
        break;
      }
      if (got == 0) break;
      Queued& q = ring_[(head_ + queued_) % kQueue];
      q.buffer = FreeBuffer();
      q.frames = got;
      alBufferData(
          q.buffer, format_, scratch_.data(),
          static_cast<ALsizei>(got * stream_->channels() * static_cast<long long>(sizeof(std::int16_t))),
          rate_);
      alSourceQueueBuffers(source_, 1, &q.buffer);
      ++queued_;
    }
  }

  // The reader's frames, after what is left of a read-ahead start.
  long long ReadFrames(std::int16_t* out, long long frames) {
    const int ch = stream_->channels();
    const long long primedFrames = static_cast<long long>(primedHead_.size()) / ch;
    if (primedUsed_ < primedFrames) {
      const long long n = std::min(frames, primedFrames - primedUsed_);
      std::copy_n(primedHead_.data() + primedUsed_ * ch, n * ch, out);
      primedUsed_ += n;
      if (primedUsed_ == primedFrames) DropPrimedHead();
      return n;
    }
    return stream_->Read(out, frames);
  }

  void DropPrimedHead() {
    std::vector<std::int16_t>().swap(primedHead_);
    primedUsed_ = 0;
  }

  ALuint FreeBuffer() const {
    for (ALuint b : queueBuffers_) {
      bool busy = false;
      for (int i = 0; i < queued_; ++i) busy = busy || ring_[(head_ + i) % kQueue].buffer == b;
      if (!busy) return b;
    }
    return queueBuffers_[0];  // not reached: fewer than kQueue are queued
  }

  // The source's offset counts from the first buffer still queued; the clip's from its start.
  double StreamOffset(double inQueue) const {
    const long long length = clipFrames_;
    double seconds = static_cast<double>(headFrame_) / rate_ + inQueue;
    const double clipSeconds = static_cast<double>(length) / rate_;
    if (clipSeconds > 0.0 && seconds >= clipSeconds) seconds = std::fmod(seconds, clipSeconds);
    return seconds;
  }

  OpenALBackend* owner_;
  ALuint source_ = 0;
  std::shared_ptr<AudioClip> clip_;
  ALuint directFilter_ = 0, sendFilter_ = 0, effect_ = 0, slot_ = 0;
  long long seenBlocks_ = 0;
  double lastOffset_ = -1.0;
  float pitch_ = 1.0f;
  // Scheduled starts: a start not yet queued, and a static clip queued behind silence.
  bool pending_ = false;
  double pendingAt_ = 0.0, pendingOffset_ = 0.0;
  bool pausedBeforeStart_ = false;
  bool prefixed_ = false;
  long long leadFrames_ = 0;  // frames of silence ahead of a static clip in the queue
  ALuint staticBuffer_ = 0;
  VoiceState want_ = VoiceState::Stopped;
  bool loop_ = false;

  // Streaming state. stream_ is the reader; it is null while a streamed clip that has ended waits to
  // be played again.
  bool streaming_ = false;
  long long clipFrames_ = 0;
  std::unique_ptr<AudioStream> stream_;
  std::array<ALuint, kQueue> queueBuffers_{};
  std::array<Queued, kQueue> ring_{};  // the queue in play order, from head_
  int head_ = 0, queued_ = 0;
  long long headFrame_ = 0;  // clip frames before the first queued buffer (grows through loops)
  bool ended_ = false;       // the reader has given its last frame
  bool warnedShort_ = false;
  int bufferFrames_ = 0, rate_ = 48000;
  ALenum format_ = AL_FORMAT_STEREO16;
  std::vector<std::int16_t> scratch_;
  std::vector<std::int16_t> primedHead_;  // a preloaded start not yet queued
  long long primedUsed_ = 0;
};

OpenALBackend::OpenALBackend()
    : api_(std::make_unique<OpenALApi>()), epoch_(std::chrono::steady_clock::now()) {
  voices_.reserve(64);
}

namespace {
std::string Ms(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds * 1000.0);
  return text;
}
}  // namespace

OpenALBackend::~OpenALBackend() {
  if (rawLatency_.count() > 0) {
    Log::Info("audio: output latency over " + std::to_string(rawLatency_.count()) + " frames: median " +
              Ms(rawLatency_.Percentile(0.5)) + " ms, 95th " + Ms(rawLatency_.Percentile(0.95)) +
              " ms as read; as tracked median " + Ms(trackedLatency_.Percentile(0.5)) + " ms, 95th " +
              Ms(trackedLatency_.Percentile(0.95)) + " ms");
  }
  for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.buffer);
  for (Silence& silence : silence_) alDeleteBuffers(1, &silence.buffer);
  if (context_) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
  }
  if (device_) alcCloseDevice(Dev(device_));
}

bool OpenALBackend::CreateContext(const int* attributes, std::string* error) {
  ALCcontext* context = alcCreateContext(Dev(device_), attributes);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    if (error) *error = "OpenAL could not create a context";
    return false;
  }
  context_ = context;
  api_->getSourcedv = alIsExtensionPresent("AL_SOFT_source_latency")
                          ? AlProc<LPALGETSOURCEDVSOFT>("alGetSourcedvSOFT")
                          : nullptr;
  if (alcIsExtensionPresent(Dev(device_), "ALC_SOFT_device_clock")) {
    api_->getInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(
        alcGetProcAddress(Dev(device_), "alcGetInteger64vSOFT"));
    api_->offsetClock = api_->getInteger64 && api_->getSourcedv;
  }
  if (alcIsExtensionPresent(Dev(device_), "ALC_EXT_EFX")) {
    OpenALApi& a = *api_;
    a.genFilters = AlProc<LPALGENFILTERS>("alGenFilters");
    a.deleteFilters = AlProc<LPALDELETEFILTERS>("alDeleteFilters");
    a.filteri = AlProc<LPALFILTERI>("alFilteri");
    a.filterf = AlProc<LPALFILTERF>("alFilterf");
    a.genEffects = AlProc<LPALGENEFFECTS>("alGenEffects");
    a.deleteEffects = AlProc<LPALDELETEEFFECTS>("alDeleteEffects");
    a.effecti = AlProc<LPALEFFECTI>("alEffecti");
    a.effectf = AlProc<LPALEFFECTF>("alEffectf");
    a.genSlots = AlProc<LPALGENAUXILIARYEFFECTSLOTS>("alGenAuxiliaryEffectSlots");
    a.deleteSlots = AlProc<LPALDELETEAUXILIARYEFFECTSLOTS>("alDeleteAuxiliaryEffectSlots");
    a.sloti = AlProc<LPALAUXILIARYEFFECTSLOTI>("alAuxiliaryEffectSloti");
    a.efx = a.genFilters && a.deleteFilters && a.filteri && a.filterf && a.genEffects && a.deleteEffects &&
            a.effecti && a.effectf && a.genSlots && a.deleteSlots && a.sloti;
  }
  return true;
}

namespace {

// OpenAL Soft before 1.20 takes the mixing period only from its configuration, read when the library
// first starts, so the wish is handed over as a configuration file named by ALSOFT_CONF for the
// moment of opening. One that the user named stands, and so do OpenAL's own defaults where the
// library is already running.
class PeriodRequest {
 public:
  PeriodRequest(int frames, int periods) {
    if (frames <= 0 || std::getenv("ALSOFT_CONF")) return;
    char path[] = "/tmp/tempo-table-alsoft-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return;
    // The mixer at a real-time priority where the system allows it (OpenAL asks for it itself and
    // carries on without): with a buffer this short, a mixer waiting behind ordinary work runs dry.
    const std::string text = "[general]\nperiod_size = " + std::to_string(frames) +
                             "\nperiods = " + std::to_string(periods) + "\nrt-prio = 1\n";
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    path_ = path;
    if (written) setenv("ALSOFT_CONF", path, 1);
  }
  ~PeriodRequest() {
    if (path_.empty()) return;
    unsetenv("ALSOFT_CONF");
    unlink(path_.c_str());
  }

 private:
  std::string path_;
};

}  // namespace

PeriodWish PeriodsToAsk(const AudioSettings& settings, bool realTimeAllowed) {
  if (settings.periodFrames <= 0 || settings.periods <= 0) return {};
  const PeriodWish wished{settings.periodFrames, settings.periods};
  if (realTimeAllowed) return wished;
  const PeriodWish ordinary{settings.ordinaryPriorityPeriodFrames, settings.ordinaryPriorityPeriods};
  if (ordinary.frames <= 0 || ordinary.periods <= 0) return wished;
  return ordinary.frames * ordinary.periods > wished.frames * wished.periods ? ordinary : wished;
}

bool RealTimeThreadsAllowed() {
  bool allowed = false;
  // On a thread that ends at once, so no thread of the game keeps the priority it was tried at.
  std::thread probe([&allowed] {
    sched_param param{};
    param.sched_priority = 1;
    allowed = sched_setscheduler(0, SCHED_RR, &param) == 0;
  });
  probe.join();
  return allowed;
}

// Pulse's client thread wakes OpenAL's mixer whenever the server asks for more; at an ordinary
// priority it can wait behind other work longer than a short buffer lasts. It is raised beside the
// mixer where the system allows real-time threads, and left as it is (said once) where not.
void RaiseSoundServerThread() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return;
  int raised = 0, refused = 0;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string dir = std::string("/proc/self/task/") + entry->d_name;
    char name[32] = {};
    if (FILE* f = std::fopen((dir + "/comm").c_str(), "r")) {
      if (!std::fgets(name, sizeof name, f)) name[0] = 0;
      std::fclose(f);
    }
    if (std::string(name).rfind("threaded-ml", 0) != 0) continue;
    sched_param param{};
    param.sched_priority = 1;
    if (sched_setscheduler(static_cast<pid_t>(std::atoi(entry->d_name)), SCHED_RR, &param) == 0)
      ++raised;
    else
      ++refused;
  }
  closedir(tasks);
  if (refused > 0)
    Log::Info("audio: the sound server's client thread stays at its ordinary priority (no real-time "
              "scheduling allowed)");
  else if (raised > 0)
    Log::Info("audio: the sound server's client thread runs at real-time priority");
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenDevice(const AudioSettings& settings, std::string* error) {
  std::unique_ptr<OpenALBackend> b(new OpenALBackend());
  b->kind_ = AudioBackendKind::Device;
  const bool realTime = settings.periodFrames > 0 && RealTimeThreadsAllowed();
  const PeriodWish wish = PeriodsToAsk(settings, realTime);
  if (settings.periodFrames > 0 && !realTime && wish.frames != settings.periodFrames)
    Log::Info("audio: no real-time threads allowed here: asking for " + std::to_string(wish.periods) + " periods of " +
              std::to_string(wish.frames) + " frames, so that the output does not run dry under load");
  PeriodRequest request(wish.frames, wish.periods);
  ALCdevice* device = OpenQuietly(settings.deviceName.empty() ? nullptr : settings.deviceName.c_str());
  if (!device) {
    if (error) {
      *error = settings.deviceName.empty()
                   ? "the default output device could not be opened"
                   : "output device '" + settings.deviceName + "' could not be opened";
    }
    return nullptr;
  }
  b->device_ = device;
  ALCint deviceRate = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &deviceRate);
  // Newer OpenAL Soft takes the period from the context's refresh rate as well.
  const ALCint refreshWanted = wish.frames > 0 && deviceRate > 0 ? std::max(1, deviceRate / wish.frames) : 0;
  const ALCint withRefresh[] = {ALC_MAX_AUXILIARY_SENDS, 2, ALC_REFRESH, refreshWanted, 0};
  const ALCint plain[] = {ALC_MAX_AUXILIARY_SENDS, 2, 0};
  if (!b->CreateContext(refreshWanted > 0 ? withRefresh : plain, error)) return nullptr;
  ALCint rate = 0, refresh = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
  b->sampleRate_ = rate > 0 ? rate : settings.sampleRate;
  b->periodFrames_ = refresh > 0 ? b->sampleRate_ / refresh : 0;
  // The mixer thread may run a period late now and then; allow two before calling a report overdue.
  b->reportInterval_ = refresh > 0 ? 2.0 / refresh : 0.05;
  if (wish.frames > 0 && realTime) RaiseSoundServerThread();
  b->ReadLatency();
  Log::Info("audio: output at " + std::to_string(b->sampleRate_) + " Hz in periods of " +
            std::to_string(b->periodFrames_) + " frames" +
            (wish.frames > 0 && b->periodFrames_ != wish.frames ? " (asked for " + std::to_string(wish.frames) + ")"
                                                                : std::string()));
  return b;
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(const AudioSettings& settings,
                                                           std::string* error) {
  std::unique_ptr<OpenALBackend> b(new OpenALBackend());
  b->kind_ = AudioBackendKind::Loopback;
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    if (error) *error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
    return nullptr;
  }
  OpenALApi& a = *b->api_;
  a.loopbackOpen =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  a.renderFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  a.renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!a.loopbackOpen || !a.renderFormatSupported || !a.renderSamples) {
    if (error) *error = "OpenAL's loopback functions are missing";
    return nullptr;
  }
  ALCdevice* device = a.loopbackOpen(nullptr);
  if (!device) {
    if (error) *error = "OpenAL could not open a loopback device";
    return nullptr;
  }
  b->device_ = device;
  b->sampleRate_ = settings.sampleRate;
  b->blockFrames_ = settings.blockFrames > 0 ? settings.blockFrames : 1024;
  if (!a.renderFormatSupported(device, b->sampleRate_, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    if (error)
      *error =
          "OpenAL's loopback device cannot render stereo float at " + std::to_string(b->sampleRate_) + " Hz";
    return nullptr;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               b->sampleRate_,
                               ALC_MAX_AUXILIARY_SENDS,
                               2,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
  if (!b->CreateContext(attributes, error)) return nullptr;
  b->reportInterval_ = static_cast<double>(b->blockFrames_) / b->sampleRate_;
  b->periodFrames_ = b->blockFrames_;
  b->latency_ = settings.loopbackLatency;
  b->renderBuffer_.assign(static_cast<size_t>(b->blockFrames_) * 2, 0.0f);
  return b;
}

double OpenALBackend::Clock() const {
  if (kind_ == AudioBackendKind::Loopback) return clock_;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

bool OpenALBackend::hasEfx() const { return api_->efx; }

double OpenALBackend::MixClock() const {
  if (api_->getInteger64) {
    ALCint64SOFT ns = 0;
    api_->getInteger64(Dev(device_), ALC_DEVICE_CLOCK_SOFT, 1, &ns);
    return static_cast<double>(ns) * 1e-9;
  }
  if (kind_ == AudioBackendKind::Loopback) return static_cast<double>(blocks_) * blockFrames_ / sampleRate_;
  return Clock();
}

void OpenALBackend::ReadLatency() {
  if (kind_ != AudioBackendKind::Device || !api_->getInteger64) return;
  // The clock and its latency in one reading: apart, the mixer could write between them.
  ALCint64SOFT ns[2] = {0, 0};
  api_->getInteger64(Dev(device_), ALC_DEVICE_CLOCK_LATENCY_SOFT, 2, ns);
  const double latency = std::max(0.0, static_cast<double>(ns[1]) * 1e-9);
  heardRead_ = Clock();
  heardAt_ = static_cast<double>(ns[0]) * 1e-9 - latency;
  heardKnown_ = true;
  tracker_.Add(heardRead_, latency);
  latency_ = tracker_.value();
  rawLatency_.Add(latency);
  trackedLatency_.Add(latency_);
}

double OpenALBackend::HeardClock() const {
  if (kind_ == AudioBackendKind::Device && heardKnown_) return heardAt_ + (Clock() - heardRead_);
  return MixClock() - latency_;
}

unsigned OpenALBackend::SilenceBuffer(int format, int rate, long long* frames) {
  for (const Silence& s : silence_) {
    if (s.format == format && s.rate == rate) {
      *frames = s.frames;
      return s.buffer;
    }
  }
  const int channels = format == AL_FORMAT_STEREO16 ? 2 : 1;
  const auto length = static_cast<long long>(std::ceil(kLeadInSeconds * rate));
  const std::vector<std::int16_t> zeros(static_cast<size_t>(length * channels), 0);
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, format, zeros.data(), static_cast<ALsizei>(zeros.size() * sizeof(std::int16_t)), rate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    *frames = 0;
    return 0;
  }
  silence_.push_back(Silence{format, rate, buffer, length});
  *frames = length;
  return buffer;
}

void OpenALBackend::ServiceStreams() {
  for (size_t i = 0; i < voices_.size(); ++i) voices_[i]->Service();
}

void OpenALBackend::Advance(double dt) {
  if ((++advances_ & 127u) == 0) PurgeBuffers();
  if (kind_ != AudioBackendKind::Loopback) {
    ServiceStreams();  // the device mixes on its own thread; keep its queues topped up
    ReadLatency();     // Pulse moves it as its buffer fills and drains
    // Pulse's figure moves with its buffer's fill: say its range over the first seconds of playing.
    const double t = Clock();
    if (!latencyLogged_ && t > 1.0) {
      latencyLow_ = std::min(latencyLow_, latency_);
      latencyHigh_ = std::max(latencyHigh_, latency_);
      if (t > 4.0) {
        latencyLogged_ = true;
        Log::Info("audio: output latency " + std::to_string(std::lround(latencyLow_ * 1000.0)) + "-" +
                  std::to_string(std::lround(latencyHigh_ * 1000.0)) + " ms (as tracked; the reading of the moment " +
                  std::to_string(std::lround(rawLatency_.Percentile(0.0) * 1000.0)) + "-" +
                  std::to_string(std::lround(rawLatency_.Percentile(1.0) * 1000.0)) + " ms)");
      }
    }
    return;
  }
  if (!(dt > 0.0)) return;
  clock_ += dt;
  owedFrames_ += dt * sampleRate_;
  // Whole blocks only, like a device's period: a block is mixed once the clock has covered it.
  while (owedFrames_ >= blockFrames_) {
    ServiceStreams();
    api_->renderSamples(Dev(device_), renderBuffer_.data(), blockFrames_);
    ++blocks_;
    owedFrames_ -= blockFrames_;
    if (tap_) tap_(renderBuffer_.data(), blockFrames_, 2);
  }
}

std::unique_ptr<Voice> OpenALBackend::CreateVoice() { return std::make_unique<OpenALVoice>(this); }

unsigned OpenALBackend::AcquireBuffer(const std::shared_ptr<AudioClip>& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) {
    if (!it->second.clip.expired()) {
      ++it->second.users;
      return it->second.buffer;
    }
    // A clip that has gone, whose address a new clip now has.
    alDeleteBuffers(1, &it->second.buffer);
    buffers_.erase(it);
  }
  if (!clip->EnsureLoaded()) return 0;
  const auto& pcm = clip->data();
  struct DropSamples {
    AudioClip* clip;
    ~DropSamples() { clip->ReleaseSamples(); }  // OpenAL keeps its own copy
  } drop{clip.get()};
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(pcm[0])), clip->frequency());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    Log::Error("audio: OpenAL refused the samples of '" +
               (clip->path().empty() ? clip->name() : clip->path()) + "'");
    return 0;
  }
  buffers_.emplace(clip.get(), BufferEntry{buffer, 1, clip});
  return buffer;
}

void OpenALBackend::ReleaseBuffer(const AudioClip* clip) {
  auto it = buffers_.find(clip);
  if (it != buffers_.end() && it->second.users > 0) --it->second.users;
}

void OpenALBackend::PurgeBuffers() {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.users == 0 && it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.buffer);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tt::audio
