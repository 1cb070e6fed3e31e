#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt {
class AudioClip;
class AudioSource;
}  // namespace tt

namespace tt::game {

// Speaks the zone the ball is heading for: called by hit resolution after the boy's return and for
// a second ball's serve. Russian players hear the Russian words, everyone else the English ones.
// The player is routed to the mixer's voice group by the scene, which is what sets its loudness.
class VoiceSupport : public Component {
 public:
  AudioSource* audioSource = nullptr;
  std::shared_ptr<AudioClip> leftEng, centerEng, rightEng;
  std::shared_ptr<AudioClip> leftRus, centerRus, rightRus;

  void PlayVoice(EnumHitboxSide _side);
  // The same, heard at `_dspTime` on the audio clock: the hint spoken on the beat of the return.
  void PlayVoiceAt(EnumHitboxSide _side, double _dspTime);
};

}  // namespace tt::game
