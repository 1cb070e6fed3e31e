/*
 * Builds the single voice player on an object of its own, copies the left, centre and right clips
 * into it and gives both balls' hits a pointer to it.
 */
#include "scenes/MainSceneStory.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "game/core/BallHit.h"
#include "game/story/VoiceSupport.h"
#include "scenes/StoryClips.h"

namespace tt::scenes {

game::VoiceSupport* BuildVoice(Scene& scene, game::BallHit* ballHit, game::BallHit* ballSecondHit,
                               const StoryClips* clips, AudioMixerGroup* voiceGroup) {
  GameObject* go = scene.CreateGameObject("Voice");
  auto* source = go->AddComponent<AudioSource>();
  source->outputAudioMixerGroup = voiceGroup;
  auto* voice = go->AddComponent<game::VoiceSupport>();
  voice->audioSource = source;
  if (clips) {
    voice->leftEng = clips->leftEng;
    voice->centerEng = clips->centerEng;
    voice->rightEng = clips->rightEng;
    voice->leftRus = clips->leftRus;
    voice->centerRus = clips->centerRus;
    voice->rightRus = clips->rightRus;
  }
  // A null ball is skipped. The two share this one player, and with it one AudioSource.
  if (ballHit) ballHit->voiceSupport = voice;
  if (ballSecondHit) ballSecondHit->voiceSupport = voice;
  return voice;
}

}  // namespace tt::scenes
