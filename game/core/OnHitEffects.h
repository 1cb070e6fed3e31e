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

  void BasicHitEffects();
  void RetryHitEffects();
};

}  // namespace tt::game
