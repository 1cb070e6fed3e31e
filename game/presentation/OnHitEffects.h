#pragma once
#include "engine/core/Component.h"

namespace tt::game {

class CameraZoom;
class ParticleController;
class SFXManager;
class Vibrator;

// The sound, camera zoom and vibration of a hit.
class OnHitEffects : public Component {
 public:
  SFXManager* sfxManager = nullptr;
  CameraZoom* cameraZoom = nullptr;
  ParticleController* particleController = nullptr;
  Vibrator* vibration = nullptr;

  // `_withSound` false: the pong was scheduled ahead for this hit (CueHitSound) and is not played again.
  void BasicHitEffects(bool _withSound = true);
  // The pong of a hit the game makes itself on a beat, heard at `_dspTime` on the audio clock.
  void CueHitSound(double _dspTime);
  void RetryHitEffects();
};

}  // namespace tt::game
