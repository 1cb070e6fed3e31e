/*
 * Creates the mixer and its three groups on the first call and keeps them in function-local
 * statics, so later callers get the same group pointers and exposed volumes.
 */
#include "scenes/GameMixer.h"

#include <memory>

#include "engine/audio/AudioMixer.h"

namespace tt::scenes {

const GameMixerGroups& GameMixer() {
  static const GameMixerGroups groups = [] {
    static AudioMixer mixer("Game Mixer");
    GameMixerGroups g;
    g.mixer = &mixer;
    g.music = mixer.AddGroup("Music");
    g.sfx = mixer.AddGroup("SFX");
    g.voice = mixer.AddGroup("Voice");
    mixer.ExposeVolume("MusicVolume", g.music);
    mixer.ExposeVolume("SFXVolume", g.sfx);
    mixer.ExposeVolume("VoiceVolume", g.voice);
    return g;
  }();
  return groups;
}

}  // namespace tt::scenes
