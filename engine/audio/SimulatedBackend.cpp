/*
 * Moves clips through time without producing sound: Advance turns the frame time into device
 * frames, finds the last block boundary the step crossed and passes it to the voices' Step. A
 * voice keeps its real position apart from the reported one, and Poll hands out only the latter.
 * Voices hold a raw pointer to the backend and leave its list on destruction, so the backend must
 * outlive them.
 */
#include "engine/audio/SimulatedBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace tt::audio {

class SimulatedVoice final : public Voice {
 public:
  explicit SimulatedVoice(SimulatedBackend* owner) : owner_(owner) {}
  ~SimulatedVoice() override { owner_->Remove(this); }

  bool SetClip(const std::shared_ptr<AudioClip>& clip) override {
    length_ = clip ? clip->lengthSeconds() : 0.0;
    state_ = VoiceState::Stopped;
    position_ = reported_ = 0.0;
    return clip != nullptr;
  }
  void Start(double offset) override {
    position_ = reported_ = std::clamp(offset, 0.0, length_);
    state_ = VoiceState::Playing;
    seenBlocks_ = owner_->blocks_;
  }
  // The lead-in is time the voice spends before its start: its position runs up from below.
  void StartAt(double offset, double mixTime) override {
    Start(offset);
    const double ahead = mixTime - owner_->clock_;
    // With pitch 2 and a start 0.5 s ahead, an offset of 0 becomes -1.0, which reaches 0 just as
    // the clock reaches mixTime. A mixTime already past starts at the offset itself.
    if (ahead > 0.0) position_ = reported_ = position_ - ahead * pitch_;
  }
  void Pause() override {
    if (state_ == VoiceState::Playing) state_ = VoiceState::Paused;
  }
  void Resume() override {
    if (state_ != VoiceState::Paused) return;
    state_ = VoiceState::Playing;
    // Blocks that went by during the pause must not make the old report look fresh.
    seenBlocks_ = owner_->blocks_;
  }
  void Stop() override {
    state_ = VoiceState::Stopped;
    position_ = reported_ = 0.0;
  }
  void Seek(double offset) override {
    position_ = reported_ = std::clamp(offset, 0.0, length_);
    seenBlocks_ = owner_->blocks_;
  }
  void SetParams(float gain, float pitch, bool loop) override {
    gain_ = gain;
    pitch_ = std::max(0.0f, pitch);
    loop_ = loop;
  }
  void SetFilters(const FilterState& filters) override { filters_ = filters; }
  VoiceStatus Poll() override {
    VoiceStatus s;
    s.state = state_;
    s.offset = reported_;
    s.fresh = state_ == VoiceState::Playing && owner_->blocks_ != seenBlocks_;
    seenBlocks_ = owner_->blocks_;
    return s;
  }

  // Moves the voice through one Advance: `boundaryAt` is the time into the step of the last block
  // boundary crossed, negative when none was.
  void Step(double dt, double boundaryAt) {
    if (state_ != VoiceState::Playing) return;
    const double start = position_;
    position_ = start + dt * pitch_;
    if (boundaryAt < 0.0) {
      // Without a boundary the voice waits at the clip's end, still Playing, until a later block
      // stops it.
      if (!loop_) position_ = std::min(position_, length_);
      return;
    }
    reported_ = start + boundaryAt * pitch_;
    // Also keeps a zero length away from the fmod below, which would give NaN.
    if (length_ <= 0.0) {
      Stop();
    } else if (loop_) {
      // fmod keeps the sign, so a looping voice still in its lead-in stays below 0.
      reported_ = std::fmod(reported_, length_);
      position_ = std::fmod(position_, length_);
    } else if (reported_ >= length_) {
      Stop();  // the mixer found the end in this block
    } else {
      position_ = std::min(position_, length_);
    }
  }

  float gain_ = 1.0f, pitch_ = 1.0f;
  bool loop_ = false;
  FilterState filters_;

 private:
  SimulatedBackend* owner_;
  VoiceState state_ = VoiceState::Stopped;
  double length_ = 0.0;
  double position_ = 0.0;  // where the voice really is
  double reported_ = 0.0;  // where the device last said it was
  long long seenBlocks_ = 0;
};

SimulatedBackend::SimulatedBackend(int sampleRate, int blockFrames)
    : sampleRate_(sampleRate), blockFrames_(blockFrames) {
  voices_.reserve(64);
}

SimulatedBackend::~SimulatedBackend() = default;

double SimulatedBackend::ReportInterval() const {
  return blockFrames_ > 0 ? static_cast<double>(blockFrames_) / sampleRate_ : 0.0;
}

void SimulatedBackend::Advance(double dt) {
  // Written this way round so that NaN is turned away too.
  if (!(dt > 0.0)) return;
  const double f0 = frames_;
  frames_ += dt * sampleRate_;
  clock_ += dt;
  double boundaryAt = -1.0;
  if (blockFrames_ <= 0) {
    boundaryAt = dt;
    ++blocks_;
  } else {
    const double b0 = std::floor(f0 / blockFrames_);
    const double b1 = std::floor(frames_ / blockFrames_);
    if (b1 > b0) {
      // At 48000 Hz with 1024-frame blocks, a step from frame 800 to 1600 crosses 1024, so
      // boundaryAt is 224 / 48000, about 4.7 ms. If several blocks pass, only the last boundary is
      // reported.
      boundaryAt = std::min(dt, (b1 * blockFrames_ - f0) / sampleRate_);
      blocks_ += static_cast<long long>(b1 - b0);
    }
  }
  for (SimulatedVoice* v : voices_) v->Step(dt, boundaryAt);
}

std::unique_ptr<Voice> SimulatedBackend::CreateVoice() {
  auto voice = std::make_unique<SimulatedVoice>(this);
  voices_.push_back(voice.get());
  return voice;
}

void SimulatedBackend::Remove(SimulatedVoice* voice) {
  auto it = std::find(voices_.begin(), voices_.end(), voice);
  // The last voice fills the gap, so the list's order is not kept.
  if (it != voices_.end()) {
    *it = voices_.back();
    voices_.pop_back();
  }
}

}  // namespace tt::audio
