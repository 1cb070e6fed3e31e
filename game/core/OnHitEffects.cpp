#include "game/core/OnHitEffects.h"

#include "game/platform/Vibrator.h"
#include "game/presentation/CameraZoom.h"
#include "game/presentation/SFXManager.h"

namespace tt::game {

// The presentation pieces may be absent from a playfield that does without them (tests, tools).
void OnHitEffects::BasicHitEffects() {
  if (sfxManager) sfxManager->PlaySFX(sfxManager->pongSFX);
  if (cameraZoom) cameraZoom->CameraZoomIn();
  if (vibration) vibration->HitVibration();
}

void OnHitEffects::RetryHitEffects() {
  if (sfxManager) sfxManager->PlaySFX(sfxManager->phewSFX);
  if (cameraZoom) cameraZoom->CameraZoomIn();
}

}  // namespace tt::game
