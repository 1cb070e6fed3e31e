#pragma once
#include "engine/core/Component.h"

namespace tt {
class AudioMixer;
}
namespace tt::ui {
class Slider;
}

namespace tt::game {

class SaveLoadManager;

// Music, sound-effect and voice volumes as linear amounts 0..1, heard at once through the mixer's
// exposed levels "MusicVolume", "SFXVolume" and "VoiceVolume" (decibels).
class AudioSettings : public Component {
 public:
  float musicVolume = 1.0f;
  float sfxVolume = 1.0f;
  float voiceVolume = 1.0f;
  AudioMixer* mixer = nullptr;
  SaveLoadManager* saveLoadManager = nullptr;
  ui::Slider* musicSlider = nullptr;
  ui::Slider* sfxSlider = nullptr;
  ui::Slider* voiceSlider = nullptr;

  // 20 * log10(v): 1 is 0 dB, 0 is minus infinity (silence).
  static float ToDecibels(float _value);

  void SliderMusicChange(float _value);
  void SliderSFXChange(float _value);
  void SliderVoiceChange(float _value);

  void Start() override { LoadAudio(); }

 private:
  void LoadAudio();
  void SaveAudio() {}
};

}  // namespace tt::game
