#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tt {
class GameObject;
namespace ui {
class Text;
}
}  // namespace tt

namespace tt::game {

struct TracksContainerSO;
class SwitchTrack;

// A panel that offers the selected track for play. Its button stays hidden until a track is chosen.
class PlayTrackButton : public Component {
 public:
  TracksContainerSO* tracksContainer = nullptr;
  SwitchTrack* switchTrack = nullptr;
  ui::Text* track = nullptr;
  ui::Text* artist = nullptr;
  GameObject* playButton = nullptr;
  std::string trackText;
  std::string artistText;
  bool itsReplayButton = false;
  bool trackIsChosen = false;

  void Start() override;
  // While enabled, the labels are cut again whenever the device turns.
  void OnEnable() override;
  void OnDisable() override;
  void SetNewPlayTrackUI(const std::string& _track, const std::string& _artist);
  void UpdateText();
};

// The panel that names the run in progress; hidden until a track change, hidden again by a win.
class ContinueTrackButton : public Component {
 public:
  TracksContainerSO* tracksContainer = nullptr;
  ui::Text* track = nullptr;
  ui::Text* artist = nullptr;
  GameObject* continueButton = nullptr;
  bool weAlreadyPlayedSomeTrack = false;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void EnableButton(bool _toEnable);
  void UpdateText();

 private:
  void OnTrackChange();
};

}  // namespace tt::game
