// Cost of the main scene's game logic per frame in each game mode over whole autoplay runs (no
// drawing), and heap allocations per frame once the run is under way. Hidden mode plays on the Beach,
// the one level where its wave picture moves; every other mode on the default level.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/BenchScene.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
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
  bool won = false;
};

FrameStats PlayTrack(const std::string& track, const std::string& mode) {
  FrameStats out;
  auto world = bench::StartMainScene(track, 1024, true, true, mode, mode == "Hidden" ? "Beach" : "");
  auto* gsm = world.scene->FindObjectOfType<game::GameStateManager>();
  out.micros.reserve(60L * 60 * 10);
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
  out.won = gsm->gameIsWon;
  bench::StopMainScene(world);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> tracks;
  for (int i = 1; i < argc; ++i) tracks.emplace_back(argv[i]);
  if (tracks.empty()) tracks = {"neon_net", "final_boss_volley"};
  const char* modes[] = {"Normal", "Double", "Wind", "Dark", "Hidden", "Split"};
  std::printf("per-frame game logic of the main scene by mode, autoplay, simulated audio (1024-frame blocks), "
              "dt 1/60\n");
  std::printf("%-20s %-7s %8s %10s %10s %10s %12s %5s\n", "track", "mode", "frames", "mean us", "p99 us",
              "max us", "allocs/frame", "won");
  for (const auto& t : tracks) {
    for (const char* m : modes) {
      FrameStats s = PlayTrack(t, m);
      std::sort(s.micros.begin(), s.micros.end());
      double sum = 0;
      for (double v : s.micros) sum += v;
      const size_t n = s.micros.size();
      std::printf("%-20s %-7s %8ld %10.2f %10.2f %10.2f %12.4f %5s\n", t.c_str(), m, s.measuredFrames,
                  n ? sum / n : 0.0, n ? s.micros[n * 99 / 100] : 0.0, n ? s.micros.back() : 0.0,
                  s.measuredFrames ? static_cast<double>(s.allocs) / s.measuredFrames : 0.0, s.won ? "yes" : "no");
    }
  }
  return 0;
}
