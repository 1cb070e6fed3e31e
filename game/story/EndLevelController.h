#pragma once
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class Animator;
class AudioSource;
class SpriteRenderer;
namespace ui {
class Graphic;
class Text;
}
}  // namespace tt

namespace tt::game {

struct TextSO;
class PlatformSettings;

// The ending's short film, timed by its music's playback position: a fade in from black under a
// camera pan, the ringing device on the first beats, the titles on later beats, and back to the
// main scene when the music ends or the player has held the skip long enough.
class EndLevelController : public Component {
 public:
  static constexpr float kBeatSeconds = 0.5263158f;  // 60/114 s
  static constexpr std::array<int, 6> kDingBeats{0, 2, 4, 6, 8, 12};
  static constexpr std::array<int, 8> kTitleBeats{34, 48, 64, 80, 92, 106, 120, 134};
  static constexpr int kMainSceneIndex = 1;

  GameObject* myCamera = nullptr;
  Vector3 camBotPosition{};
  Vector3 camCenterPosition{};
  SpriteRenderer* blackSprite = nullptr;
  AudioSource* audioSource = nullptr;
  Animator* apparat = nullptr;
  std::vector<const TextSO*> titles;
  GameObject* titleUI = nullptr;
  GameObject* skipButton = nullptr;
  ui::Text* titleTextUI = nullptr;
  PlatformSettings* platformSettings = nullptr;
  // The words and keys over the film (title panel, its text, the skip): they fade out with the film
  // when it fades to black, instead of staying drawn over the black.
  std::vector<ui::Graphic*> overlay;

  bool titleIsShowing = false;
  int titleNumber = 0;
  int lastBeat = 0;
  bool skipScene = false;
  float skipAlpha = -1.0f;
  double skipTime = 0.0;
  bool setSkipParams = false;

  void Awake() override;
  void Update() override;

  // Loads the main scene at once; for a control to call.
  void GoToMainScene();

 private:
  void HandleBeat(int beat);
  void ShowTitle();
  void FadeOverlay(float _shown);
  bool leaving_ = false;
  std::vector<float> overlayAlpha_;  // each overlay graphic's own opacity, taken when the fade starts
};

}  // namespace tt::game
