#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tt {

class AudioMixer;

// A bus that sources are routed to (AudioSource::outputAudioMixerGroup). Its level, and those of
// the groups above it, scale every source routed to it.
class AudioMixerGroup {
 public:
  const std::string& name() const { return name_; }
  AudioMixer* audioMixer() const { return mixer_; }
  AudioMixerGroup* parent() const { return parent_; }

  float volumeDb() const { return volumeDb_; }
  // Linear gain of this group times that of every group above it.
  float gain() const;

 private:
  friend class AudioMixer;
  AudioMixerGroup(AudioMixer* mixer, std::string name, AudioMixerGroup* parent)
      : name_(std::move(name)), mixer_(mixer), parent_(parent) {}

  std::string name_;
  AudioMixer* mixer_;
  AudioMixerGroup* parent_;
  float volumeDb_ = 0.0f;
  float linear_ = 1.0f;
};

// A tree of groups under "Master" with named levels exposed to code, in decibels. -inf dB is
// silence (a linear 0 maps there: 20 * log10(0)).
class AudioMixer {
 public:
  explicit AudioMixer(std::string name = "Mixer");
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  const std::string& name() const { return name_; }
  AudioMixerGroup* master() const { return groups_.front().get(); }
  // A new group under `parent` (the master when null). Group pointers stay valid as long as the
  // mixer lives.
  AudioMixerGroup* AddGroup(std::string groupName, AudioMixerGroup* parent = nullptr);
  AudioMixerGroup* FindGroup(std::string_view groupName) const;

  // Names `parameter` as the volume of `group`. False when the name is taken or the group belongs
  // to another mixer.
  bool ExposeVolume(std::string parameter, AudioMixerGroup* group);

  // Sets an exposed level in dB. False, changing nothing, for an unknown name or a value that is
  // not a level (NaN, +inf).
  bool SetFloat(std::string_view parameter, float dB);
  // The exposed level's present value; false for an unknown name.
  bool GetFloat(std::string_view parameter, float& dB) const;

 private:
  AudioMixerGroup* Exposed(std::string_view parameter) const;

  std::string name_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::vector<std::pair<std::string, AudioMixerGroup*>> exposed_;
};

}  // namespace tt
