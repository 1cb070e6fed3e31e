// Cost of the main scene's game logic per frame during an autoplay run (no drawing), heap allocations
// per frame once the run is under way, and the time from start to the first drawn frame.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AllocCounter.h"
#include "bench/BenchScene.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "game/content/ContentLoader.h"
#include "game/core/GameStateManager.h"

namespace {

using namespace tt;

constexpr float kDt = 1.0f / 60.0f;

void Step() {
  Input::BeginFrame();
  RunEngineFrame(kDt);
}

// Whole tracks, frame after frame; a won run is started again outside the timing.
void BM_MainSceneFrame(benchmark::State& st) {
  auto world = bench::StartMainScene("", 1024, true);
  auto* gsm = world.scene->FindObjectOfType<game::GameStateManager>();
  // Warm up: the first frames load the clip and size the pools.
  for (int i = 0; i < 600; ++i) Step();
  uint64_t allocs = 0, frames = 0;
  for (auto _ : st) {
    if (gsm->gameIsWon) {
      st.PauseTiming();
      bench::StopMainScene(world);
      world = bench::StartMainScene("", 1024, true);
      gsm = world.scene->FindObjectOfType<game::GameStateManager>();
      for (int i = 0; i < 600; ++i) Step();
      st.ResumeTiming();
    }
    const uint64_t before = bench::AllocationCount();
    Step();
    allocs += bench::AllocationCount() - before;
    ++frames;
  }
  st.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  st.counters["allocs_total"] = static_cast<double>(allocs);
  bench::StopMainScene(world);
}
BENCHMARK(BM_MainSceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// From nothing to the first drawn frame: content loaded and checked, the scene built, one frame run
// and drawn by the headless host's software renderer.
void BM_StartToFirstDrawnFrame(benchmark::State& st) {
  Application::assetsPath = TT_BINARY_DIR "/assets";
  Application::persistentDataPath = TT_BINARY_DIR "/bench-data";
  for (auto _ : st) {
    auto loaded = game::LoadContent(Application::assetsPath);
    if (!loaded) {
      st.SkipWithError("content did not load");
      return;
    }
    scenes::MainSceneOptions o;
    o.content = loaded.content.get();
    scenes::RegisterScenes(o);
    HostConfig cfg;
    cfg.headless = true;
    cfg.frames = 1;
    cfg.screenshotPath = TT_BINARY_DIR "/bench-first-frame.png";
    cfg.firstScene = scenes::kMainScene;
    RunHeadlessHost(cfg);
    SceneManager::Instance().Reset();
  }
}
BENCHMARK(BM_StartToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
