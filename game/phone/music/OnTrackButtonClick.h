#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class GameObject;
namespace ui {
class Image;
}
}  // namespace tt

namespace tt::game {

class GameStateManager;
class MobileSFX;
class SongsTabManager;
class SwitchTrack;
class TrackInfo;

// A row's tap: select and preview its track (pause and resume on later taps), and its two looks.
class OnTrackButtonClick : public Component {
 public:
  SwitchTrack* switchTrack = nullptr;
  SongsTabManager* songsTabManager = nullptr;
  GameStateManager* gameStateManager = nullptr;
  MobileSFX* mobileSFX = nullptr;
  TrackInfo* trackInfo = nullptr;
  ui::Image* backImage = nullptr;
  Color deselectedColor = Color::white();
  Color selectedColor = Color::white();
  GameObject* pauseObject = nullptr;
  GameObject* playIcon = nullptr;
  GameObject* pauseIcon = nullptr;

  void Start() override;
  void OnButtonClick();
  void MakeSelectedButton(bool _audioPaused);
  void MakeDeselectedButton();

  // The look last given, kept with the track so a row that shows it again (a pooled row re-bound to
  // it) looks the same: selected or not, and whether the preview was paused.
  bool looksSelected = false;
  bool looksPaused = false;
  // Gives the row's pictures the kept look (after they were bound to this track).
  void ShowLook();
};

}  // namespace tt::game
