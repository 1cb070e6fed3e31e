/*
 * Two HUD readouts refreshed every frame: a bar whose x scale is the share of the track still to
 * play, and a retry icon shown or hidden by the tries left.
 */
#include "game/presentation/TrackPositionUI.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AudioManager.h"
#include "game/core/GameStateManager.h"
#include "game/core/RetryAfterMiss.h"

namespace tt::game {

void TrackPositionUI::Start() { rect = GetComponent<ui::RectTransform>(); }

void TrackPositionUI::Update() {
  Vector3& scale = transform().localScale;
  if (gameStateManager->gameIsWon) {
    scale.x = 0.0f;
    return;
  }
  if (audioManager->trackPosition >= prevTrackPosition) prevTrackPosition = audioManager->trackPosition;
  const float length = audioManager->trackLength;
  // At 30 of 120 the bar stands at 0.75; without a positive length it stays full, which avoids
  // dividing by zero.
  scale.x = length > 0.0f ? std::clamp(1.0f - prevTrackPosition / length, 0.0f, 1.0f) : 1.0f;
}

void ShowTriesBall::Start() { image = GetComponent<ui::Image>(); }

void ShowTriesBall::Update() {
  const bool shown = retryAfterMiss->triesLeft >= showCount;
  if (image && image->enabled() != shown) image->SetEnabled(shown);
}

}  // namespace tt::game
