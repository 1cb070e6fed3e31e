#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"
#include "game/types/Enums.h"

#include <memory>

namespace tt {
class Animator;
class Sprite;
class GameObject;
}  // namespace tt
namespace tt::ui {
class Button;
class FontChain;
class Image;
class RectTransform;
class Text;
}  // namespace tt::ui

namespace tt::game {

class BuildSettings;
class PlatformSettings;
class PlayButton;
class SaveLoadManager;
class StageButton;
class SwitchTabs;
class SwitchTrack;
class TutorialManager;
struct TextSO;
struct TracksContainerSO;
struct TrackSO;

// The home screen's wallpaper, chosen among four in the wallpaper chooser and saved.
class BackgroundChange : public Component {
 public:
  EnumMobileBG background = EnumMobileBG::Field;
  Animator* bgAnimator = nullptr;  // triggers BGField, BGLamp, BGRoof, BGHill, when the scene has one
  // The picture each trigger is to show, in EnumMobileBG order, and the image that shows it.
  ui::Image* wallpaper = nullptr;
  std::shared_ptr<Sprite> wallpapers[4];
  SaveLoadManager* saveLoadManager = nullptr;

  // Bound to the chooser's buttons: shows wallpaper `_num`, keeps it in the save record and saves.
  void ChangBackground(int _num);
  void ChooseBackground(int _bg);
  void Start() override;
};

// Dims the wallpaper on every tab but the home screen and the wallpaper chooser.
class BackgroundFade : public Component {
 public:
  ui::Image* fadeImage = nullptr;
  SwitchTabs* switchTabs = nullptr;
  EnumMobileTabs tab = EnumMobileTabs::HomeScreen;

  void Start() override;
  void Update() override;

 private:
  void Apply();
};

// Drags the wallpaper inside the phone's screen, kept covering it, and saves where it was left.
class BackgroundMover : public Component, public ui::PointerHandler {
 public:
  bool allowToMove = true;
  ui::RectTransform* background = nullptr;
  ui::RectTransform* mobileCanvas = nullptr;
  bool toClamp = true;
  SaveLoadManager* saveLoadManager = nullptr;
  GameObject* moveHand = nullptr;
  PlatformSettings* platformSettings = nullptr;
  bool isDragging = false;
  Vector2 initialTouchPosition{};
  Vector2 initialBackgroundPosition{};
  Vector2 currentBackgroundPosition{};
  float screenWidth = 0.0f, screenHeight = 0.0f;

  void SetBGPosition(float _bgX, float _bgY);

  uint32_t pointerEvents() const override { return Down | Up; }
  void OnPointerDown(ui::PointerEventData& data) override;
  void OnPointerUp(ui::PointerEventData& data) override;
  void Start() override;
  void Update() override;

 private:
  Vector2 CalculateBGPosition() const;
  void SaveNewPosition();
};

// The battery gauge: its fill shrinks with the device's charge.
class BatteryMobile : public Component {
 public:
  ui::RectTransform* batteryLevelImage = nullptr;
  void Update() override;
};

// The clock: the local time as 09:05.
class TimeMobile : public Component {
 public:
  ui::Text* text = nullptr;
  static std::string Format(int _hour, int _minute);
  void Start() override;
  void Update() override;
};

// The track the home screen names over its Play, and that Play plays as free play: the track chosen in
// the phone while the free-play list holds it (a story screen may choose one the list does not), else
// the last such choice, else the list's first. A track the player cannot pick from the list is never
// offered here. While the tutorial is still to pass, Play teaches first: it names and starts the
// tutorial, as its conversation in the Messages app does, and a key beside it skips it for good.
class HomePlayOffer : public Component {
 public:
  SwitchTrack* switchTrack = nullptr;
  TracksContainerSO* tracksContainer = nullptr;
  BuildSettings* buildSettings = nullptr;
  PlayButton* playButton = nullptr;
  ui::Text* text = nullptr;
  // The Messages app's tutorial conversation, the tutorial's pass, the word that names it and the
  // skip key; without the conversation Play never teaches.
  StageButton* tutorialStage = nullptr;
  TutorialManager* tutorialManager = nullptr;
  const TextSO* tutorialText = nullptr;
  GameObject* skipButton = nullptr;

  TrackSO* Offered();
  bool TeachesFirst() const;
  // Bound to the home screen's Play.
  void Play();
  // Bound to the skip key: the tutorial counts as passed, and Play offers free play from then on.
  void SkipTutorial();
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  TrackSO* offered_ = nullptr;
  const TrackSO* lookedAt_ = nullptr;
  int openedAt_ = -1;
  const TrackSO* shown_ = nullptr;
  bool shownTeaching_ = false;
  // The language in force, as broadcast (the save holds it only once the settings are saved).
  int language_ = -1;
  int shownLanguage_ = -1;
};

// The desktop's way out, on the home screen (a phone or a console closes an app its own way). The
// first press asks, by the key's own label, and only a second press while it asks quits: the
// question lapses after a few seconds or when the focus moves on.
class QuitButton : public Component {
 public:
  ui::Button* button = nullptr;
  ui::Text* label = nullptr;
  const TextSO* quitText = nullptr;
  const TextSO* confirmText = nullptr;
  float askSeconds = 3.0f;

  bool Asking() const { return asking_; }
  void Press();

  // While enabled, the label follows the language and the font in force.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Show();
  bool asking_ = false;
  float left_ = 0.0f;
  int language_ = -1;  // the saved one until a choice is heard
};

}  // namespace tt::game
