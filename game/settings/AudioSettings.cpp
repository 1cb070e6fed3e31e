#include "game/settings/AudioSettings.h"

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/ui/Widgets.h"
#include "game/persistence/SaveData.h"

namespace tt::game {

float AudioSettings::ToDecibels(float _value) { return 20.0f * std::log10(_value); }

void AudioSettings::SliderMusicChange(float _value) {
  musicVolume = _value;
  if (mixer) mixer->SetFloat("MusicVolume", ToDecibels(_value));
}

void AudioSettings::SliderSFXChange(float _value) {
  sfxVolume = _value;
  if (mixer) mixer->SetFloat("SFXVolume", ToDecibels(_value));
}

void AudioSettings::SliderVoiceChange(float _value) {
  voiceVolume = _value;
  if (mixer) mixer->SetFloat("VoiceVolume", ToDecibels(_value));
}

void AudioSettings::LoadAudio() {
  const SaveData& record = SaveData::current();
  musicVolume = record.musicVolume;
  sfxVolume = record.sfxVolume;
  voiceVolume = record.voiceVolume;
  // A slider that already shows the value does not call its handler: the mixer's start-up level
  // matches the slider's start-up value.
  if (musicSlider) musicSlider->SetValue(musicVolume);
  if (sfxSlider) sfxSlider->SetValue(sfxVolume);
  if (voiceSlider) voiceSlider->SetValue(voiceVolume);
}

}  // namespace tt::game
