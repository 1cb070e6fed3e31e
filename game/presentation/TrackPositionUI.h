#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class RectTransform;
class Image;
}  // namespace tt::ui

namespace tt::game {

class AudioManager;
class GameStateManager;
class RetryAfterMiss;

// The bar that empties over the track. It follows the furthest point played, so it never grows back
// when a missed ball rewinds the track; only a restart fills it again.
class TrackPositionUI : public Component {
 public:
  AudioManager* audioManager = nullptr;
  GameStateManager* gameStateManager = nullptr;
  ui::RectTransform* rect = nullptr;  // the bar's own, taken before the first frame
  float prevTrackPosition = 0.0f;

  void ResetTrackPosition() { prevTrackPosition = 0.0f; }

  void Start() override;
  void Update() override;
};

// One ball icon of the retries row: shown while at least `showCount` tries are left.
class ShowTriesBall : public Component {
 public:
  RetryAfterMiss* retryAfterMiss = nullptr;
  int showCount = 1;
  ui::Image* image = nullptr;  // the icon on the same object, taken before the first frame

  void Start() override;
  void Update() override;
};

}  // namespace tt::game
