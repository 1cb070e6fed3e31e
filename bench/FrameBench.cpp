// Cost of the main scene's game logic per frame over whole autoplay runs (no drawing), heap
// allocations per frame once a run is under way, and the time from start to the first drawn frame.
// Plain timing over whole tracks rather than a micro-benchmark loop: a frame's cost depends on where
// in the run it falls (countdown, hits, fly-out), so every frame of the track is measured once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 300;  // the first frames size the pools and load the clip

struct FrameStats {
  std::vector<double> micros;
  uint64_t allocs = 0;
  long measuredFrames = 0;
};

void PlayTrack(const std::string& track, FrameStats& out) {
  auto world = bench::StartMainScene(track, 1024, true);
  auto* gsm = world.scene->FindObjectOfType<game::GameStateManager>();
  for (long f = 0; f < 60L * 60 * 10 && !gsm->gameIsWon; ++f) {
    const uint64_t a0 = bench::AllocationCount();
    const auto t0 = Clock::now();
    Input::BeginFrame();
    RunEngineFrame(kDt);
    const auto t1 = Clock::now();
    const uint64_t a1 = bench::AllocationCount();
    if (f >= kWarmUpFrames) {
      out.micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      out.allocs += a1 - a0;
      ++out.measuredFrames;
    }
  }
  bench::StopMainScene(world);
}

double StartToFirstDrawnFrameMs() {
  const auto t0 = Clock::now();
  Application::assetsPath = TT_BINARY_DIR "/assets";
  Application::persistentDataPath = TT_BINARY_DIR "/bench-data";
  auto loaded = game::LoadContent(Application::assetsPath);
  if (!loaded) return -1;
  scenes::MainSceneOptions o;
  o.content = loaded.content.get();
  scenes::RegisterScenes(o);
  HostConfig cfg;
  cfg.headless = true;
  cfg.frames = 1;
  cfg.screenshotPath = TT_BINARY_DIR "/bench-first-frame.png";
  cfg.firstScene = scenes::kMainScene;
  RunHeadlessHost(cfg);
  const auto t1 = Clock::now();
  SceneManager::Instance().Reset();
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> tracks;
  for (int i = 1; i < argc; ++i) tracks.emplace_back(argv[i]);
  if (tracks.empty()) tracks = {"test_steady_ball", "neon_net", "final_boss_volley"};
  std::printf(
      "per-frame game logic of the main scene, autoplay, simulated audio (1024-frame blocks), dt 1/60\n");
  std::printf("%-22s %8s %10s %10s %10s %12s\n", "track", "frames", "mean us", "p99 us", "max us",
              "allocs/frame");
  for (const auto& t : tracks) {
    FrameStats s;
    PlayTrack(t, s);
    std::sort(s.micros.begin(), s.micros.end());
    double sum = 0;
    for (double m : s.micros) sum += m;
    const size_t n = s.micros.size();
    std::printf("%-22s %8ld %10.2f %10.2f %10.2f %12.4f\n", t.c_str(), s.measuredFrames, n ? sum / n : 0.0,
                n ? s.micros[n * 99 / 100] : 0.0, n ? s.micros.back() : 0.0,
                s.measuredFrames ? static_cast<double>(s.allocs) / s.measuredFrames : 0.0);
  }
  std::vector<double> starts;
  for (int i = 0; i < 5; ++i) starts.push_back(StartToFirstDrawnFrameMs());
  std::sort(starts.begin(), starts.end());
  std::printf(
      "start to first drawn frame (load and check content, build scene, run and draw one frame): "
      "median %.1f ms, min %.1f ms, max %.1f ms\n",
      starts[2], starts[0], starts[4]);
  return 0;
}
