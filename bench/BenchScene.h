#pragma once
#include <memory>
#include <string>

#include "game/content/Content.h"
#include "scenes/MainScene.h"

namespace tt {
class Scene;
}

// Sets up the real main scene on the headless engine for measurements: content from the build's
// assets folder, the simulated audio device reporting in blocks, autoplay on.
namespace tt::bench {

struct BenchWorld {
  std::unique_ptr<game::Content> content;
  Scene* scene = nullptr;
};

// Exits the process with a message when the content cannot be loaded. An empty mode or level takes the
// scene's default. `loopback` plays on OpenAL's loopback device (real mixing, the track streamed from
// its file) instead of the simulated one.
BenchWorld StartMainScene(const std::string& trackId, int blockFrames, bool autoplay, bool smoothing = true,
                          const std::string& modeId = "", const std::string& levelId = "", bool loopback = false);
void StopMainScene(BenchWorld& world);

}  // namespace tt::bench
