#include "game/story/VoiceSupport.h"

#include "engine/audio/AudioSource.h"
#include "game/persistence/SaveData.h"

namespace tt::game {

void VoiceSupport::PlayVoice(EnumHitboxSide _side) { PlayVoiceAt(_side, -1.0); }

void VoiceSupport::PlayVoiceAt(EnumHitboxSide _side, double _dspTime) {
  const bool russian = SaveData::current().language == static_cast<int32_t>(EnumLanguages::Russian);
  std::shared_ptr<AudioClip> clip;
  switch (_side) {
    case EnumHitboxSide::Left: clip = russian ? leftRus : leftEng; break;
    case EnumHitboxSide::Center: clip = russian ? centerRus : centerEng; break;
    case EnumHitboxSide::Right: clip = russian ? rightRus : rightEng; break;
    default: break;  // the ball is never aimed at the rows themselves
  }
  if (!clip || !audioSource) return;
  // A new hint cuts off the last one: only where the ball goes now matters.
  audioSource->Stop();
  audioSource->clip = std::move(clip);
  if (_dspTime >= 0.0)
    audioSource->PlayScheduled(_dspTime);
  else
    audioSource->Play();
}

}  // namespace tt::game
