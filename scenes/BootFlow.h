#pragma once
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "scenes/MainScene.h"

namespace tt::game {
class Content;
}

namespace tt::scenes {

// The start through the logo scene: the main scene's content is read and checked, and its pictures
// parsed, on the loader's worker thread while the logo plays; the scene is then built on the main
// thread. The holder keeps the content alive for the scenes built from it.
struct BootContent {
  std::unique_ptr<game::Content> content;
};

// Registers the main scene (build index 1) with that preparation. `base` gives the other choices
// (autoplay...); its content is taken from `holder` once prepared. Fails the load, with the loader's
// message naming the file, when the content does not load.
void RegisterMainSceneLoadedInBackground(const MainSceneOptions& base, const std::string& assetsDir,
                                         std::shared_ptr<BootContent> holder);

// The main scene's own pictures (beyond those the content names) and the headers of its own sounds,
// read into the engine's caches so that building the scene parses and opens none of them on the
// main thread. Any thread; `tick` (may be empty) is called after each file. What does not load is
// left for the scene, which says so.
std::vector<std::string> MainSceneArt(const std::string& assetsDir);
void PreloadMainSceneAssets(const std::string& assetsDir, const std::function<void()>& tick = {});

// For a start straight into the main scene: the same, and the pictures and sound headers the content
// names (covers, avatars, levels, tracks), read on worker threads while the window opens and the
// content is read and checked, which then finds them in the caches. Wait on them before building.
std::vector<std::future<void>> PreloadAssetsInBackground(const std::string& assetsDir);

// The preparation itself (benchmarks, tests): loads into `holder`, reporting progress 0..1.
bool PrepareMainScene(const std::string& assetsDir, BootContent& holder, std::atomic<float>& progress,
                      std::string& error);

}  // namespace tt::scenes
