#pragma once
#include <functional>
#include <string>

#include "game/types/Enums.h"

namespace tt {
class Scene;
}

namespace tt::game {
class Content;
struct TrackSO;
struct LevelSO;
struct GameModeSO;
}  // namespace tt::game

namespace tt::scenes {

struct StoryClips;

inline constexpr int kLogoScene = 0;
inline constexpr int kMainScene = 1;
inline constexpr int kEndingScene = 2;

// What the command line chose for the main scene. Null choices take the designers' defaults: the
// catalogue's current track, the first level, the Normal mode.
struct MainSceneOptions {
  game::Content* content = nullptr;  // must outlive every scene built from it
  game::TrackSO* track = nullptr;
  game::LevelSO* level = nullptr;
  game::GameModeSO* mode = nullptr;
  bool autoplay = false;
  // Start the chosen track's run at once, as pressing play in the phone would (a track chosen on
  // the command line); otherwise the game waits in the phone with no ball served.
  bool launchOnStart = true;
  // The voice hints and the ending's music, checked before the first frame; null plays without them.
  const StoryClips* storyClips = nullptr;
  // The phone tab the game opens on when it waits in the phone (the home screen unless asked).
  game::EnumMobileTabs phoneTab = game::EnumMobileTabs::HomeScreen;
  // When set, asked for the content each time the scene is built (content loaded in the background
  // while the logo scene plays); `content` is used otherwise.
  std::function<game::Content*()> contentSource;
};

// Registers the game's scenes on the SceneManager.
void RegisterScenes(const MainSceneOptions& options);
// Builds the main scene's objects, components and references into an empty scene.
void BuildMainScene(Scene& scene, const MainSceneOptions& options);
// JSON summary of the run in the loaded main scene (track, mode, level, won, accuracy, grade, points,
// hits, restarts, frames); "{}" when no main scene is loaded.
std::string RunReportJson();
// True once the loaded main scene's run has been won (the win announced at the boy's row).
bool RunIsWon();

}  // namespace tt::scenes
