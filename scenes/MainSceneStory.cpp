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
  // After the boy's return the player hears where to hit next: at once, or on the beat when the
  // return was foreseen; the second ball's serve is the boy's too.
  for (game::BallHit* hit : {ballHit, ballSecondHit}) {
    if (!hit) continue;
    hit->OnReturn.Add(voice, [voice](const game::BallReturn& r) {
      if (r.byBoy && !r.soundCued) voice->PlayVoice(r.next);
    });
    hit->OnSoundsCued.Add(voice, [voice](double at, bool byBoy, game::EnumHitboxSide next) {
      if (byBoy) voice->PlayVoiceAt(next, at);
    });
  }
  if (ballSecondHit)
    ballSecondHit->OnServe.Add(voice, [voice](game::EnumHitboxSide side, double at) { voice->PlayVoiceAt(side, at); });
  return voice;
}

}  // namespace tt::scenes
