#pragma once

namespace tt {
class Scene;
}

namespace tt::game {
class Content;
class GameStateManager;
class NintendoInput;
class PlatformSettings;
class SaveLoadManager;
class TutorialManager;
struct TracksContainerSO;
class WinGame;
}  // namespace tt::game

namespace tt::scenes {

struct TutorialWiring {
  game::Content* content = nullptr;
  game::TracksContainerSO* tracks = nullptr;
  game::GameStateManager* state = nullptr;
  game::WinGame* winGame = nullptr;
  game::PlatformSettings* platformSettings = nullptr;
  game::NintendoInput* nintendo = nullptr;
  game::SaveLoadManager* saveLoadManager = nullptr;
  // Demonstration play gives the directions itself, so the panels never wait for a player.
  bool autoplay = false;
  // The command line chose the track and the run starts at once: the tutorial stage's track is then
  // played as the tutorial while the save says it has not been passed.
  bool commandLineRun = false;
  // Sorting order of the panels' canvas: over the HUD.
  int canvasOrder = 40;
};

// The tutorial's manager and its three panels over the playfield. The phone's play button starts the
// panels (CheckForTutorial) when the run it starts is the tutorial's.
game::TutorialManager* BuildTutorial(Scene& scene, const TutorialWiring& w);

}  // namespace tt::scenes
