/*
 * Builds and tears down the main scene for benchmarks. Starting loads the content, resolves the
 * names of track, mode and level, resets the engine's shared random, time and input state, opens
 * the audio device and only then loads the scene. The scene manager and audio system are global,
 * so each start needs its matching stop before the next.
 */
#include "bench/BenchScene.h"

#include <cstdio>
#include <cstdlib>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/content/ContentLoader.h"
#include "game/core/Conductor.h"

namespace tt::bench {

BenchWorld StartMainScene(const std::string& trackId, int blockFrames, bool autoplay, bool smoothing,
                          const std::string& modeId, const std::string& levelId, bool loopback) {
  BenchWorld w;
  Log::SetEnabled(false);
  Application::assetsPath = TT_BINARY_DIR "/assets";
  Application::persistentDataPath = TT_BINARY_DIR "/bench-data";
  auto loaded = game::LoadContent(Application::assetsPath);
  if (!loaded) {
    std::fprintf(stderr, "bench: %s\n", loaded.error ? loaded.error->message().c_str() : "content failed");
    std::exit(2);
  }
  w.content = std::move(loaded.content);
  scenes::MainSceneOptions o;
  o.content = w.content.get();
  if (!trackId.empty()) {
    std::string error;
    o.track = w.content->ResolveTrack(trackId, &error);
    if (!o.track) {
      std::fprintf(stderr, "bench: %s\n", error.c_str());
      std::exit(2);
    }
  }
  std::string choiceError;
  if (!modeId.empty() && !(o.mode = w.content->ResolveMode(modeId, &choiceError))) {
    std::fprintf(stderr, "bench: %s\n", choiceError.c_str());
    std::exit(2);
  }
  if (!levelId.empty() && !(o.level = w.content->ResolveLevel(levelId, &choiceError))) {
    std::fprintf(stderr, "bench: %s\n", choiceError.c_str());
    std::exit(2);
  }
  o.autoplay = autoplay;
  // A fixed seed and fresh clocks give each run the same starting state, whatever ran before it in
  // the process.
  Random::InitState(1);
  Time::Reset();
  Input::Reset();
  AudioSystem::Init(
      {loopback ? AudioBackendKind::Loopback : AudioBackendKind::Simulated, 48000, blockFrames});
  scenes::RegisterScenes(o);
  w.scene = SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene);
  // Smoothing is touched only to switch it off; otherwise the Conductor keeps its own setting.
  if (!smoothing) w.scene->FindObjectOfType<game::Conductor>()->ToggleFixTrackPosition(false);
  return w;
}

void StopMainScene(BenchWorld& w) {
  // The scene goes first, because it holds pointers into the content, which is released last.
  SceneManager::Instance().Reset();
  AudioSystem::Shutdown();
  w.scene = nullptr;
  w.content.reset();
}

}  // namespace tt::bench
