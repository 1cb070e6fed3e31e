// Start-up: wall time from the start of the program's work (content, fonts, scenes) to the first
// drawn frame of the logo scene and of the main scene, the old way (content read before the first
// frame, straight to the main scene) and through the logo scene (content read on the loader's worker
// while the logo plays). Frames are paced to a 60 Hz display, as on the desktop, and drawn off-screen
// at 540 x 960 with SDL's software renderer. Also: the longest frame of the logo scene while the
// main scene loads, the time of the preparation alone, and the heap allocations per frame of the
// loading screen's animation once its load is done.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/ColorFilter.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureUpload.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/boot/LogosController.h"
#include "game/content/ContentLoader.h"
#include "scenes/BootFlow.h"
#include "scenes/LogoScene.h"
#include "scenes/MainScene.h"

namespace {

using namespace tt;
using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Run {
  double firstLogo = -1, firstMain = -1, longestLoadingFrame = 0, medianLoadingFrame = 0;
  // The loading screen's frames: own time, and the bar's value when each began (which step it was).
  std::vector<std::pair<double, float>> loadingFrames;
  TextureUpload::Stats uploads;
  double firstMainFrameWork = 0;  // the first main-scene frame's own time (its pictures rasterised)
};

// Set by --loading-shot FILE: the run through the logo ends on the first loading frame with the bar
// between a quarter and three quarters, and that frame is written as a PNG.
std::string g_loadingShot;
int g_runs = 5;  // --runs N

Run Measure(bool throughLogo) {
  Run r;
  const Clock::time_point t0 = Clock::now();
  std::unique_ptr<game::Content> content;
  if (!throughLogo) {
    auto loaded = game::LoadContent(Application::assetsPath);
    if (!loaded) {
      std::fprintf(stderr, "bench_boot: %s\n", loaded.error->message().c_str());
      std::exit(1);
    }
    content = std::move(loaded.content);
  }
  std::string error;
  static bool fontsLoaded = false;  // the text engine keeps its fonts for the process
  if (!fontsLoaded && !ui::LoadFontChains(ui::TextEngine::Get(), Application::assetsPath, &error)) {
    std::fprintf(stderr, "bench_boot: %s\n", error.c_str());
    std::exit(1);
  }
  fontsLoaded = true;
  scenes::MainSceneOptions options;
  options.content = content.get();
  options.autoplay = true;
  auto holder = std::make_shared<scenes::BootContent>();
  if (throughLogo) {
    scenes::RegisterMainSceneLoadedInBackground(options, Application::assetsPath, holder);
    scenes::RegisterLogoScene({});
  } else {
    scenes::RegisterScenes(options);
  }
  HostConfig host;
  host.headless = true;
  host.headlessDrawEveryFrame = true;
  host.headlessWaitsForLoads = false;  // frames are paced like a display's: the load runs behind them
  host.firstScene = throughLogo ? scenes::kLogoScene : scenes::kMainScene;
  host.seconds = 30;
  if (throughLogo && !g_loadingShot.empty()) host.screenshotPath = g_loadingShot;
  long frame = 0;
  double frameStart = 0;
  bool sawMain = false;
  bool wasLoading = false;  // the loading screen was up when the frame began
  float barAtStart = 0.0f;
  host.afterInput = [&] {
    // The previous frame has been drawn by now.
    const double now = Since(t0);
    SceneManager& sm = SceneManager::Instance();
    if (frame > 0) {
      if (r.firstLogo < 0 && throughLogo) r.firstLogo = now;
      if (sawMain && r.firstMain < 0) {
        r.firstMain = now;
        r.firstMainFrameWork = now - frameStart;
      }
      if (wasLoading) {
        r.longestLoadingFrame = std::max(r.longestLoadingFrame, now - frameStart);
        r.loadingFrames.emplace_back(now - frameStart, barAtStart);
      }
    }
    Scene* logoScene = sm.GetSceneByBuildIndex(scenes::kLogoScene);
    auto* logos = logoScene ? logoScene->FindObjectOfType<game::LogosController>() : nullptr;
    wasLoading = logos && logos->loading();
    if (wasLoading) barAtStart = logoScene->Find("Loading Bar")->GetComponent<ui::Slider>()->value();
    if (!g_loadingShot.empty() && throughLogo && wasLoading) {
      const auto* bar = logoScene->Find("Loading Bar")->GetComponent<ui::Slider>();
      if (bar->value() > 0.25f && bar->value() < 0.75f) {
        std::printf("loading screen shot at bar %.2f: %s\n", static_cast<double>(bar->value()), g_loadingShot.c_str());
        Application::Quit();
      }
    }
    sawMain = sm.GetSceneByBuildIndex(scenes::kMainScene) != nullptr;
    if (r.firstMain >= 0) Application::Quit();
    // Paced like a display: the next frame starts on its tick.
    ++frame;
    const double tick = static_cast<double>(frame) * kFrame;
    const double wait = tick - Since(t0);
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    frameStart = Since(t0);
  };
  RunHeadlessHost(host);
  SceneManager::Instance().Reset();
  r.uploads = TextureUpload::Get().stats();
  if (!r.loadingFrames.empty()) {
    std::vector<double> times;
    for (const auto& f : r.loadingFrames) times.push_back(f.first);
    std::sort(times.begin(), times.end());
    r.medianLoadingFrame = times[times.size() / 2];
  }
  return r;
}

// Loading screen's animation with its load done but held (prepared, activation not allowed yet).
void LoadingAllocations(ColorVision filter) {
  ColorFilter::Frame().Set(filter);
  scenes::RegisterLogoScene({});
  HostConfig host;
  host.headless = true;
  host.headlessDrawEveryFrame = true;
  host.firstScene = scenes::kLogoScene;
  host.frames = 600;
  AsyncOperation held;
  held.progress = 0.9f;
  uint64_t before = 0, after = 0;
  long n = 0;
  Clock::time_point startedAt;
  host.afterInput = [&] {
    if (Time::frameCount == 1) {
      auto* logos = SceneManager::Instance().GetSceneByBuildIndex(0)->FindObjectOfType<game::LogosController>();
      logos->Follow(&held);
    }
    if (Time::frameCount == 120) {
      before = bench::AllocationCount();
      startedAt = Clock::now();
    }
    if (Time::frameCount >= 120) ++n;
    // Up to the start of the last frame: the run's own ending is not a frame of the animation.
    after = bench::AllocationCount();
  };
  RunHeadlessHost(host);
  const double seconds = Since(startedAt);
  --n;  // the last frame is not counted
  std::printf("loading screen animation (load done, held), filter %s: %.3f allocations/frame over %ld frames, "
              "%.2f ms per drawn frame\n",
              filter == ColorVision::Normal ? "off" : "deutan", static_cast<double>(after - before) / static_cast<double>(n),
              n, seconds * 1000.0 / static_cast<double>(n));
  ColorFilter::Frame().Set(ColorVision::Normal);
  SceneManager::Instance().Reset();
}

}  // namespace

// The colour filter's pass alone over a drawn main-scene frame, and a whole off-screen frame with it.
void FilterCost() {
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
    std::vector<uint32_t> frame(static_cast<size_t>(w) * static_cast<size_t>(h));
    // A frame with the variety of a drawn one: gradients and flat areas.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        frame[static_cast<size_t>(y) * w + x] =
            0xFF000000u | (static_cast<uint32_t>((x * 255) / w) << 16) | (static_cast<uint32_t>(y < h / 2 ? 120 : (y * 255) / h) << 8) | 40u;
    const std::vector<uint32_t> original = frame;
    for (const ColorVision v : {ColorVision::Protan, ColorVision::Deutan}) {
      const ColorFilter filter(v);
      std::vector<double> times;
      times.reserve(40);
      uint64_t allocations = 0;
      for (int i = 0; i < 40; ++i) {
        frame = original;
        const uint64_t a0 = bench::AllocationCount();
        const Clock::time_point t0 = Clock::now();
        filter.Apply(frame.data(), w, h, w * 4, 16, 8, 0);
        times.push_back(Since(t0) * 1000);
        allocations += bench::AllocationCount() - a0;
      }
      std::sort(times.begin(), times.end());
      std::printf("colour filter %s at %dx%d: %.2f ms per frame (median of 40), allocations in 40 frames %llu\n",
                  v == ColorVision::Protan ? "protan" : "deutan", w, h, times[times.size() / 2],
                  static_cast<unsigned long long>(allocations));
    }
  }
}

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--loading-shot") g_loadingShot = argv[i + 1];
    else if (std::string(argv[i]) == "--runs") g_runs = std::max(1, std::atoi(argv[i + 1]));
  Application::assetsPath = TT_BINARY_DIR "/assets";
  Application::persistentDataPath = TT_BINARY_DIR "/bench-data";
  Random::InitState(1);
  Screen::width = 540;
  Screen::height = 960;

  {
    scenes::BootContent holder;
    std::atomic<float> progress{0};
    std::string error;
    const Clock::time_point t0 = Clock::now();
    if (!scenes::PrepareMainScene(Application::assetsPath, holder, progress, error)) {
      std::fprintf(stderr, "bench_boot: %s\n", error.c_str());
      return 1;
    }
    std::printf("main scene preparation alone (worker's work): %.1f ms\n", Since(t0) * 1000);
  }
  {
    // The main thread's share once prepared: building the scene, then its first and second drawing.
    auto holder = std::make_shared<scenes::BootContent>();
    scenes::MainSceneOptions options;
    scenes::RegisterMainSceneLoadedInBackground(options, Application::assetsPath, holder);
    std::atomic<float> progress{0};
    std::string error;
    if (!scenes::PrepareMainScene(Application::assetsPath, *holder, progress, error)) {
      std::fprintf(stderr, "bench_boot: %s\n", error.c_str());
      return 1;
    }
    AudioSystem::Init({AudioBackendKind::Simulated, 48000, 1024});
    Clock::time_point t0 = Clock::now();
    SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene);
    const double build = Since(t0) * 1000;
    SceneRenderer renderer;
    std::string e;
    auto target = SdlRenderBackend::Offscreen(540, 960, &e);
    double draws[3];
    for (double& d : draws) {
      RunEngineFrame(1.0f / 60.0f);
      t0 = Clock::now();
      renderer.Render(*target);
      d = Since(t0) * 1000;
    }
    std::printf("main thread, prepared main scene: build %.1f ms, first draw %.1f ms, second %.1f ms, third %.1f ms\n",
                build, draws[0], draws[1], draws[2]);
    SceneManager::Instance().Reset();
    AudioSystem::Shutdown();
    Sprite::ClearPreloaded();
  }
  std::vector<double> mFirstLogo, mFirstMain, mLongest, mMedian, mWork, mStraight, mStraightWork;
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1.0 : v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
  };
  for (int i = 0; i < g_runs; ++i) {
    const Run direct = Measure(false);
    const Run logo = Measure(true);
    mFirstLogo.push_back(logo.firstLogo * 1000);
    mFirstMain.push_back(logo.firstMain * 1000);
    mLongest.push_back(logo.longestLoadingFrame * 1000);
    mMedian.push_back(logo.medianLoadingFrame * 1000);
    mWork.push_back(logo.firstMainFrameWork * 1000);
    mStraight.push_back(direct.firstMain * 1000);
    mStraightWork.push_back(direct.firstMainFrameWork * 1000);
    std::printf("run %d  straight to main: first main frame %6.1f ms | through logo: first logo frame %6.1f ms, "
                "first main frame %7.1f ms (sequence %.1f s), longest loading frame %5.1f ms, first main frame's work "
                "%5.1f ms (straight: %5.1f ms)\n",
                i + 1, direct.firstMain * 1000, logo.firstLogo * 1000, logo.firstMain * 1000,
                static_cast<double>(scenes::kLogoSequenceSeconds), logo.longestLoadingFrame * 1000,
                logo.firstMainFrameWork * 1000, direct.firstMainFrameWork * 1000);
    // The longest loading frames, with the bar's value as each began.
    auto frames = logo.loadingFrames;
    std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("       loading screen: %zu frames, median %.1f ms; longest:", frames.size(), logo.medianLoadingFrame * 1000);
    for (size_t k = 0; k < std::min<size_t>(4, frames.size()); ++k)
      std::printf(" %.1f ms (bar %.2f)", frames[k].first * 1000, static_cast<double>(frames[k].second));
    if (std::getenv("BENCH_BOOT_FRAMES"))
      for (const auto& f : logo.loadingFrames) std::printf("\n         %.2f ms at bar %.3f", f.first * 1000, static_cast<double>(f.second));
    std::printf("\n       textures ahead: %ld pictures, %ld uploads over %d frames (at most %d and %ld pixels a frame), "
                "%ld failed; the queue's own time in a frame at most: walk %.1f ms, uploads %.1f ms\n",
                logo.uploads.pictures, logo.uploads.uploads, logo.uploads.framesUploading,
                logo.uploads.mostUploadsInAFrame, logo.uploads.mostPixelsInAFrame, logo.uploads.failed,
                logo.uploads.longestRecordMs, logo.uploads.longestPumpMs);
  }
  std::printf("median of %d: through logo: first logo frame %.1f ms, first main frame %.1f ms, loading frames longest "
              "%.1f ms / median %.1f ms, first main frame's work %.1f ms | straight: first main frame %.1f ms, its "
              "work %.1f ms\n",
              g_runs, median(mFirstLogo), median(mFirstMain), median(mLongest), median(mMedian), median(mWork),
              median(mStraight), median(mStraightWork));
  LoadingAllocations(ColorVision::Normal);
  LoadingAllocations(ColorVision::Deutan);
  FilterCost();
  return 0;
}
