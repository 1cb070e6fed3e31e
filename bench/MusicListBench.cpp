// Per-frame cost of the music player's track list while it scrolls, for lists of growing length:
// the Update pass and the drawing into an off-screen target with SDL's software renderer, and the
// heap allocations per frame. The rows are pooled: a few row objects are re-bound to the tracks in
// view, so each pattern also reports the row bindings per frame. Three patterns: a sweep back and
// forth over the whole list (many rows a frame at its fastest), a steady drag of 30 units a frame,
// and a list at rest.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/content/Records.h"
#include "game/phone/music/MusicPlayerTab.h"
#include "game/phone/music/TrackRowPool.h"

namespace {

using namespace tt;
using Clock = std::chrono::steady_clock;
// Warm-up frames move the list too, so sampling starts with a sweep or drag already under way.
constexpr int kWarmUp = 30;
constexpr int kFrames = 300;

// Passed through RunEngineFrame's void pointer: the renderer and target go in, the cost of the
// latest drawing comes back. DrawFrame overwrites both figures, so they must be read before the
// next frame runs.
struct Draw {
  SceneRenderer renderer;
  std::unique_ptr<SdlRenderBackend> target;
  double drawMicros = 0;
  uint64_t drawAllocations = 0;
};

// Runs inside the frame that Measure is timing, so its cost is contained in Measure's totals and
// is measured here to be separated out.
void DrawFrame(void* context) {
  auto& d = *static_cast<Draw*>(context);
  const uint64_t a0 = bench::AllocationCount();
  const auto t0 = Clock::now();
  d.renderer.Render(*d.target);
  d.drawMicros = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  d.drawAllocations = bench::AllocationCount() - a0;
}

// Sorts its own copy, leaving the caller's samples in order. With an even count it takes the upper
// middle value: 300 samples give sorted index 150.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Owns the tracks that g_tracks lists by raw pointer, so the two are emptied and refilled
// together. Growth of this vector moves the owning pointers, not the tracks, so the listed
// addresses stay valid.
std::vector<std::unique_ptr<game::TrackSO>> g_records;
game::TracksContainerSO g_tracks;
game::MusicPlayerTab g_tab;
std::shared_ptr<Sprite> g_cover;

void Build(Scene& s, int rows) {
  ui::CreateEventSystem(s);
  ui::Canvas* canvas = ui::CreateCanvas(s, "Canvas", {720, 1280}, 0.5f);
  g_records.clear();
  g_tracks = {};
  for (int i = 0; i < rows; ++i) {
    auto t = std::make_unique<game::TrackSO>();
    t->id = "t" + std::to_string(i);
    t->artist = "Artist number " + std::to_string(i % 97);
    t->track = "Title of track " + std::to_string(i);
    t->bpm = 80.0f + static_cast<float>(i % 90);
    // The raw pointer has to be taken first, because the move on the next line leaves t null.
    g_tracks.tracksFree.push_back(t.get());
    g_records.push_back(std::move(t));
  }
  game::MusicPlayerWiring w;
  w.tracks = &g_tracks;
  w.font = ui::TextEngine::Get().Chain(ui::kPixelChain);
  // Ignores its argument and hands every row the one cover loaded in main.
  w.art = [](const std::string&) { return g_cover; };
  g_tab = game::BuildMusicPlayerTab(s, ui::RectOf(canvas->gameObject()), w);
}

enum class Pattern { Sweep, Drag, Rest };

const char* Name(Pattern p) { return p == Pattern::Sweep ? "sweep" : p == Pattern::Drag ? "drag 30/frame" : "at rest"; }

// Builds a new scene for one list length and pattern, samples it and prints one result line.
void Measure(int rows, Pattern pattern, Draw& draw) {
  SceneManager::Instance().Register(1, "music-bench", [rows](Scene& s) { Build(s, rows); });
  const uint64_t buildAllocs0 = bench::AllocationCount();
  const auto built0 = Clock::now();
  SceneManager::Instance().LoadSceneImmediate(1);
  const double buildMs = std::chrono::duration<double, std::milli>(Clock::now() - built0).count();
  const uint64_t buildAllocs = bench::AllocationCount() - buildAllocs0;
  std::vector<double> update, render;
  uint64_t allocs = 0, drawAllocs = 0;
  uint64_t rebinds = 0;
  float dragged = 0;
  for (int f = 0; f < kWarmUp + kFrames; ++f) {
    if (pattern == Pattern::Sweep) {
      // The position follows a cosine from 1 at frame 0 to about 0 at frame 157 and back by about
      // 314. Its fastest step is 0.01 of the scroll range per frame, so a longer list passes more
      // rows per frame.
      g_tab.scroll->SetVerticalNormalizedPosition(0.5f + 0.5f * std::cos(static_cast<float>(f) * 0.02f));
    } else if (pattern == Pattern::Drag) {
      // Down the list at a steady pace, back to the top when it runs out.
      ui::RectTransform* content = g_tab.scroll->content;
      dragged += 30.0f;
      // With a content height of 3000 the offset runs up to 2100, and the next step, 2130, wraps
      // to 0. Content under 930 high wraps on every frame and so stays at the top.
      if (dragged > content->sizeDelta().y - 900.0f) dragged = 0;
      content->SetAnchoredPosition({content->anchoredPosition().x, dragged});
    }
    // The counters start after the scroll position is set, so those calls are left out and only
    // what the frame does in response is timed.
    const uint64_t a0 = bench::AllocationCount();
    const uint64_t r0 = g_tab.rowPool->Rebinds();
    const auto t0 = Clock::now();
    Input::BeginFrame();
    RunEngineFrame(1.0f / 60.0f, &DrawFrame, &draw);
    const double total = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    if (f >= kWarmUp) {
      // What remains after drawing includes input handling and the rest of the engine frame.
      update.push_back(total - draw.drawMicros);
      render.push_back(draw.drawMicros);
      allocs += bench::AllocationCount() - a0;
      // These allocations are already part of allocs, so the two printed figures must not be
      // added.
      drawAllocs += draw.drawAllocations;
      rebinds += g_tab.rowPool->Rebinds() - r0;
    }
  }
  // Times are medians, which hide a rare slow frame, while allocations and bindings are means over
  // the sampled frames: 150 bindings in 300 frames print as 0.50. The graphics count describes the
  // last frame only.
  std::printf("%5d tracks %-14s update %8.1f us  draw %8.1f us (median)  allocations/frame %7.2f (drawing %.2f)  "
              "row bindings/frame %5.2f  pooled rows %d  graphics %d  (built in %.1f ms, %llu allocations)\n",
              rows, Name(pattern), Median(update), Median(render), static_cast<double>(allocs) / kFrames,
              static_cast<double>(drawAllocs) / kFrames,
              static_cast<double>(rebinds) / kFrames, g_tab.rowPool->PoolSize(),
              ui::UiRenderer::Get().drawnLastFrame(), buildMs, static_cast<unsigned long long>(buildAllocs));
  SceneManager::Instance().Reset();
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  Application::assetsPath = TT_BINARY_DIR "/assets";
  // Must come before the first Measure, since Build asks the text engine for a font chain.
  if (!ui::LoadFontChains(ui::TextEngine::Get(), Application::assetsPath, &error)) {
    std::fprintf(stderr, "bench_music_list: %s\n", error.c_str());
    return 1;
  }
  g_cover = Sprite::Load(Application::assetsPath + "/art/covers/vinyl.svg", 100.0f, &error);
  Screen::width = 720;
  Screen::height = 1280;
  Draw draw;
  draw.target = SdlRenderBackend::Offscreen(Screen::width, Screen::height, &error);
  if (!draw.target) {
    std::fprintf(stderr, "bench_music_list: %s\n", error.c_str());
    return 1;
  }
  std::vector<int> sizes = {20, 200, 2000};
  // An argument replaces all three sizes with one; text that is not a number parses as 0 and is
  // raised to 1.
  if (argc > 1) sizes = {std::max(1, std::atoi(argv[1]))};
  std::printf("Music list while scrolling at %dx%d, software renderer, %d frames after %d warm-up frames\n",
              Screen::width, Screen::height, kFrames, kWarmUp);
  for (int n : sizes)
    for (Pattern p : {Pattern::Sweep, Pattern::Drag, Pattern::Rest}) Measure(n, p, draw);
  return 0;
}
