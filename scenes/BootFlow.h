#pragma once
#include <memory>
#include <string>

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

// The preparation itself (benchmarks, tests): loads into `holder`, reporting progress 0..1.
bool PrepareMainScene(const std::string& assetsDir, BootContent& holder, std::atomic<float>& progress,
                      std::string& error);

}  // namespace tt::scenes
