#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace tt {
class AsyncOperation;
class GameObject;
class TimelinePlayer;
struct Timeline;
namespace ui {
class Image;
class Slider;
}  // namespace ui
}  // namespace tt

namespace tt::game {

struct BuildSO;

// The logo scene's first loader: plays the platform's logo sequence, then replaces the logo scene by
// the main scene behind the loading screen.
class LogosController : public Component {
 public:
  GameObject* loadingScreen = nullptr;
  ui::Slider* loadingBar = nullptr;
  ui::Image* logoFill = nullptr;
  TimelinePlayer* playableDirector = nullptr;
  const Timeline* playableNintendo = nullptr;
  const Timeline* playableAndroid = nullptr;
  const Timeline* playableNintendoAsia = nullptr;
  const BuildSO* buildSettings = nullptr;

  void Start() override;
  void Update() override;

  // Bound by the scene data to the end of the logo sequence.
  void GoToMainScene();
  // Shows the loading screen and follows `_operation` from this frame on (GoToMainScene passes the
  // main scene's load).
  void Follow(AsyncOperation* _operation);
  bool loading() const { return operation != nullptr; }

  // The sequence the platform plays (null when the designer left it unset).
  static const Timeline* ChooseSequence(bool _onSwitch, bool _asiaBuild, const Timeline* _nintendo,
                                        const Timeline* _android, const Timeline* _nintendoAsia);

 private:
  void Step();
  AsyncOperation* operation = nullptr;
  long steppedAt = -1;
};

// After the first launch the logo is the player's to cut short: any key, a click or a tap, or a pad
// button goes on to the game at once, as the sequence's end would. The first launch plays it whole.
class LogoSkip : public Component {
 public:
  TimelinePlayer* player = nullptr;
  // The loader the sequence's end calls; set by the scene builder.
  std::function<void()> goOn;
  // Set by the scene builder: the game has been launched before (a save is there).
  bool allowed = false;

  bool Skipped() const { return skipped_; }
  void Update() override;

 private:
  bool skipped_ = false;
};

}  // namespace tt::game
