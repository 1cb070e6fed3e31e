#include "engine/audio/AudioMixer.h"

#include <cmath>

#include "engine/audio/AudioSourceImpl.h"

namespace tt {

// Two nested groups at -6 dB give about 0.501 * 0.501 = 0.251.
float AudioMixerGroup::gain() const {
  float g = 1.0f;
  for (const AudioMixerGroup* group = this; group; group = group->parent_) g *= group->linear_;
  return g;
}

// The master must stay the first entry, since master() returns the front.
AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
  groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(this, "Master", nullptr)));
}

AudioMixerGroup* AudioMixer::AddGroup(std::string groupName, AudioMixerGroup* parent) {
  // A parent from another mixer is replaced by the master, which keeps each tree within its own
  // mixer.
  if (!parent || parent->mixer_ != this) parent = master();
  groups_.push_back(
      std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(this, std::move(groupName), parent)));
  return groups_.back().get();
}

// With duplicate names the group added first wins.
AudioMixerGroup* AudioMixer::FindGroup(std::string_view groupName) const {
  for (const auto& g : groups_)
    if (g->name_ == groupName) return g.get();
  return nullptr;
}

bool AudioMixer::ExposeVolume(std::string parameter, AudioMixerGroup* group) {
  if (!group || group->mixer_ != this || Exposed(parameter)) return false;
  exposed_.emplace_back(std::move(parameter), group);
  return true;
}

AudioMixerGroup* AudioMixer::Exposed(std::string_view parameter) const {
  for (const auto& [name, group] : exposed_)
    if (name == parameter) return group;
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
  AudioMixerGroup* group = Exposed(parameter);
  if (!group || std::isnan(dB) || dB == INFINITY) return false;
  group->volumeDb_ = dB;
  group->linear_ = std::isinf(dB) ? 0.0f : std::pow(10.0f, dB / 20.0f);
  // At once on the voices already playing: the device mixes on its own thread, and a voice started
  // earlier in this frame (the phone's music, before the saved levels are read) would otherwise be
  // heard at its old level until the frame's audio update.
  audio::PushGains();
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const {
  const AudioMixerGroup* group = Exposed(parameter);
  if (!group) return false;
  dB = group->volumeDb_;
  return true;
}

}  // namespace tt
