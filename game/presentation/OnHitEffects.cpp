#include "game/presentation/OnHitEffects.h"

#include "game/presentation/Vibrator.h"
#include "game/presentation/CameraZoom.h"
#include "game/presentation/SFXManager.h"

namespace tt::game {

// The presentation pieces may be absent from a playfield that does without them (tests, tools).
void OnHitEffects::BasicHitEffects(bool _withSound) {
  if (sfxManager && _withSound) sfxManager->PlaySFX(sfxManager->pongSFX);
  if (cameraZoom) cameraZoom->CameraZoomIn();
  if (vibration) vibration->HitVibration();
}

void OnHitEffects::CueHitSound(double _dspTime) {
  if (sfxManager) sfxManager->PlaySFXAt(sfxManager->pongSFX, _dspTime);
}

void OnHitEffects::RetryHitEffects() {
  if (sfxManager) sfxManager->PlaySFX(sfxManager->phewSFX);
  if (cameraZoom) cameraZoom->CameraZoomIn();
}

}  // namespace tt::game
