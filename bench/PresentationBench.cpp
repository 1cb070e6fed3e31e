// The main scene as a player sees it, every frame drawn: game logic with the animated characters,
// ghost trails, camera motion and hit sounds, then the playfield and the HUD (grade words, bar,
// retry icons) drawn off-screen in the software renderer at 540x960. Reports per frame the logic
// and drawing time and the heap allocations of the whole frame once the run is under way, and how
// much presentation work the run did (swings, ghosts, grade words), so a quiet run cannot pass for
// a cheap one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/BenchScene.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/host/HostCommon.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/ui/Text.h"
#include "game/core/GameStateManager.h"
#include "game/presentation/GirlMove.h"
#include "game/presentation/GradeUI.h"
#include "game/presentation/Trails.h"

namespace {

using namespace tt;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 300;  // the first frames load the clips and make the textures

struct DrawContext {
  SceneRenderer renderer;
  std::unique_ptr<SdlRenderBackend> target;
  Clock::time_point began, ended;
  uint64_t allocs = 0;  // made while drawing
  bool failed = false;
};

void Draw(void* p) {
  auto& d = *static_cast<DrawContext*>(p);
  const uint64_t a0 = bench::AllocationCount();
  d.began = Clock::now();
  if (!host_detail::RenderOffscreen(d.renderer, d.target, Screen::width, Screen::height)) d.failed = true;
  d.ended = Clock::now();
  d.allocs += bench::AllocationCount() - a0;
}

struct Stats {
  std::vector<double> logic, draw;
  uint64_t allocs = 0, drawAllocs = 0;
  long frames = 0, allocatingFrames = 0;
  long girlSwings = 0, ghosts = 0, gradeWords = 0, textRebuilds = 0;
};

double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0.0 : s / static_cast<double>(v.size());
}
double P99(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() * 99 / 100];
}

void Play(const std::string& track, Stats& out) {
  auto world = bench::StartMainScene(track, 1024, true);
  Scene& scene = *world.scene;
  auto* state = scene.FindObjectOfType<game::GameStateManager>();
  auto* girl = scene.FindObjectOfType<game::GirlMove>();
  auto* girlTrail = scene.FindObjectOfType<game::TrailGirlManager>();
  auto* boyTrail = scene.FindObjectOfType<game::TrailBoyManager>();
  auto* grade = scene.FindObjectOfType<game::GradeUI>();
  DrawContext d;
  long rebuildsAtStart = 0;
  for (long f = 0; f < 60L * 60 * 10 && !state->gameIsWon && !d.failed; ++f) {
    const float girlTimer = girl->timer;
    const int girlGhost = girlTrail->curPrefab, boyGhost = boyTrail->curPrefab;
    const float gradeAlpha = grade->alpha;
    const uint64_t drawn0 = d.allocs;
    const uint64_t a0 = bench::AllocationCount();
    const auto t0 = Clock::now();
    Input::BeginFrame();
    RunEngineFrame(kDt, Draw, &d);
    const auto t1 = Clock::now();
    const uint64_t a1 = bench::AllocationCount();
    if (f == kWarmUpFrames) rebuildsAtStart = grade->gradeText ? grade->gradeText->rebuilds() : 0;
    if (f < kWarmUpFrames) continue;
    const double whole = std::chrono::duration<double, std::micro>(t1 - t0).count();
    const double drawn = std::chrono::duration<double, std::micro>(d.ended - d.began).count();
    out.logic.push_back(whole - drawn);
    out.draw.push_back(drawn);
    out.allocs += a1 - a0;
    out.drawAllocs += d.allocs - drawn0;
    out.allocatingFrames += a1 != a0 ? 1 : 0;
    ++out.frames;
    out.girlSwings += girl->timer > girlTimer ? 1 : 0;
    out.ghosts += (girlTrail->curPrefab != girlGhost) + (boyTrail->curPrefab != boyGhost);
    out.gradeWords += grade->alpha > gradeAlpha && grade->alpha > 0.5f ? 1 : 0;
  }
  out.textRebuilds = (grade->gradeText ? grade->gradeText->rebuilds() : 0) - rebuildsAtStart;
  bench::StopMainScene(world);
  if (d.failed) std::fprintf(stderr, "bench: no off-screen target could be made\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> tracks;
  for (int i = 1; i < argc; ++i) tracks.emplace_back(argv[i]);
  if (tracks.empty()) tracks = {"test_steady_ball", "neon_net", "final_boss_volley"};
  std::printf("main scene with its presentation, autoplay, every frame drawn off-screen at %dx%d, dt 1/60\n",
              Screen::width, Screen::height);
  std::printf("%-20s %7s %9s %9s %9s %9s %11s %9s %7s %7s %7s %8s\n", "track", "frames", "logic us", "p99 us",
              "draw us", "p99 us", "allocs/frm", "of draw", "swings", "ghosts", "grades", "rebuilds");
  for (const auto& t : tracks) {
    Stats s;
    Play(t, s);
    std::printf("%-20s %7ld %9.2f %9.2f %9.1f %9.1f %11.4f %9.4f %7ld %7ld %7ld %8ld\n", t.c_str(), s.frames,
                Mean(s.logic), P99(s.logic), Mean(s.draw), P99(s.draw),
                s.frames ? static_cast<double>(s.allocs) / static_cast<double>(s.frames) : 0.0,
                s.frames ? static_cast<double>(s.drawAllocs) / static_cast<double>(s.frames) : 0.0,
                s.girlSwings, s.ghosts, s.gradeWords, s.textRebuilds);
  }
  return 0;
}
