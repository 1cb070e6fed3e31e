#pragma once

namespace tt {
class AudioMixer;
class AudioMixerGroup;
}  // namespace tt

namespace tt::scenes {

// The game's one mixer: "Music", "SFX" and "Voice" groups under the master, with their volumes
// exposed as "MusicVolume", "SFXVolume" and "VoiceVolume" (decibels, 0 at start, matching the
// settings sliders' start-up value of 1). It lives as long as the program, so every scene's
// sources can stay routed to it.
struct GameMixerGroups {
  AudioMixer* mixer = nullptr;
  AudioMixerGroup* music = nullptr;
  AudioMixerGroup* sfx = nullptr;
  AudioMixerGroup* voice = nullptr;
};
const GameMixerGroups& GameMixer();

}  // namespace tt::scenes
