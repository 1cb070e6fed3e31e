// Per-frame cost of a screen full of static user-interface widgets and labels: heap allocations and
// glyph rasterising per frame (both should be zero once the first frame has drawn every label), the
// time of the Update pass (event system, selectables, scroll views) and of drawing the canvas into
// an off-screen 1080 x 1920 target with SDL's software renderer. A second run changes one label every
// frame, to show that only that label is redrawn.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/text/FontCatalog.h"

namespace {

using namespace tt;
using namespace tt::ui;
using Clock = std::chrono::steady_clock;

// Frames below this count run in full but are left out of the samples, so first-time work such as
// filling glyph caches doesn't count. Each Measure call therefore runs 660 frames and keeps 600.
constexpr int kWarmUp = 60;
constexpr int kFrames = 600;

// Label 0 of the scene, set by Build and rewritten by Measure when it is asked to change a label.
// It is a plain pointer that doesn't own the label, so it must not be used once the scene is gone.
Text* changing = nullptr;

// Fills the scene with fixed grids worked out from the loop index: the remainder picks the column
// and the quotient the row. The counts and sizes determine the printed figures, so results compare
// only between runs with the same layout.
void Build(Scene& s, const FontChain* pixel, const FontChain* cjk) {
  CreateEventSystem(s);
  Canvas* canvas = CreateCanvas(s, "Canvas", {1080, 1920}, 1.0f);
  GameObject* root = canvas->gameObject();
  CreateImage(s, root, "Background", {0.12f, 0.12f, 0.15f, 1})->gameObject()->GetComponent<RectTransform>()->Stretch();
  // 24 buttons with labels, 12 toggles, 6 sliders, a scroll view of 30 rows, a drop-down, 40 labels
  // (a quarter of them in the CJK chain) and a few filled images.
  for (int i = 0; i < 24; ++i) {
    Button* b = CreateButton(s, root, "Button " + std::to_string(i), "Button " + std::to_string(i), pixel, 32);
    // Button 5 is in column 1, row 1: x = 20 + 265 = 285 and y = -20 - 90 - 80 = -190. The extra
    // 80 is the button's own height, which goes with the lower-left pivot set next.
    Place(b->gameObject(), {0, 1}, {20.0f + 265.0f * static_cast<float>(i % 4), -20.0f - 90.0f * static_cast<float>(i / 4) - 80}, {250, 80});
    RectOf(b->gameObject())->SetPivot({0, 0});
  }
  for (int i = 0; i < 12; ++i) {
    Toggle* t = CreateToggle(s, root, "Toggle " + std::to_string(i), "Option " + std::to_string(i), pixel, 30);
    Place(t->gameObject(), {0, 1}, {20.0f + 350.0f * static_cast<float>(i % 3), -640.0f - 80.0f * static_cast<float>(i / 3)}, {330, 70});
    t->SetIsOnWithoutNotify(i % 2 == 0);
  }
  for (int i = 0; i < 6; ++i) {
    Slider* sl = CreateSlider(s, root, "Slider " + std::to_string(i));
    Place(sl->gameObject(), {0, 1}, {20.0f + 530.0f * static_cast<float>(i % 2), -980.0f - 70.0f * static_cast<float>(i / 2)}, {500, 50});
    sl->SetValueWithoutNotify(static_cast<float>(i) / 6.0f);
  }
  // The content is 30 rows of 60 units, 1800 in all, inside a view 500 high, so most rows lie
  // outside the visible part.
  ScrollRect* scroll = CreateScrollView(s, root, "Scroll", 30 * 60.0f);
  Place(scroll->gameObject(), {0, 1}, {20, -1200}, {520, 500});
  RectOf(scroll->gameObject())->SetPivot({0, 1});
  for (int i = 0; i < 30; ++i) {
    Button* row = CreateButton(s, scroll->content->gameObject(), "Row " + std::to_string(i), "Row " + std::to_string(i), pixel, 28);
    // The anchors span the content's full width at its top edge. Row 29 starts at -1740 and is 54
    // high, so it ends at -1794, just inside the 1800.
    RectOf(row->gameObject())->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -60.0f * static_cast<float>(i)}, {-10, 54});
  }
  Dropdown* d = CreateDropdown(s, root, "Dropdown", pixel, 32);
  Place(d->gameObject(), {0, 1}, {560, -1200}, {500, 80});
  for (const char* o : {"English", "Deutsch", "Polski", "Cestina"}) d->options.push_back({o, nullptr});
  for (int i = 0; i < 40; ++i) {
    // Picks indices 3, 7, 11 and so on up to 39, ten labels of the 40.
    const bool useCjk = i % 4 == 3;
    Text* t = CreateText(s, root, "Label " + std::to_string(i),
                         useCjk ? "自由模式中解锁了新内容" : "Something new is now open " + std::to_string(i),
                         useCjk ? cjk : pixel, 26, {0.9f, 0.9f, 0.95f, 1});
    // The step of 14 is smaller than the label height of 30, so neighbours overlap; this keeps
    // label 39, at y = -1846, on the 1920-high canvas.
    Place(t->gameObject(), {0, 1}, {560.0f, -1300.0f - 14.0f * static_cast<float>(i)}, {500, 30});
    t->wrap = false;
    if (i == 0) changing = t;
  }
  for (int i = 0; i < 4; ++i) {
    Image* im = CreateImage(s, root, "Fill " + std::to_string(i), {0.95f, 0.6f, 0.2f, 1});
    Place(im->gameObject(), {0, 0}, {20.0f + 130.0f * static_cast<float>(i), 20}, {120, 120});
    im->type = ImageType::Filled;
    im->fillMethod = i % 2 ? FillMethod::Horizontal : FillMethod::Radial360;
    im->SetFillAmount(0.3f + 0.15f * static_cast<float>(i));
  }
}

struct Draw {
  SceneRenderer renderer;
  std::unique_ptr<SdlRenderBackend> target;
  double drawMicros = 0;
};

// Runs inside RunEngineFrame, which hands back the Draw passed to it as context. The time is
// overwritten on every call, so Measure has to read it before the next frame.
void DrawFrame(void* context) {
  auto& d = *static_cast<Draw*>(context);
  const auto t0 = Clock::now();
  d.renderer.Render(*d.target);
  d.drawMicros = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// Takes the drawing calls and drops them: what is left is the interface's own work per frame (the
// walk over the canvas, layout, labels' cache checks, quads and fills), without the pixel fill.
class NullBackend : public RenderBackend {
 public:
  // Reports the same size as the off-screen target, which is also created from Screen.
  int width() const override { return Screen::width; }
  int height() const override { return Screen::height; }
  void BeginFrame(Color) override {}
  void DrawQuad(const Sprite*, const ScreenQuad&, Color) override { ++calls; }
  void DrawMesh(const Sprite*, int, int, const MeshVertex*, int, const int*, int, Color) override { ++calls; }
  void EndFrame() override {}
  long calls = 0;
};

// Takes a copy because sorting reorders it. For an even count it returns the upper of the two
// middle values: with 600 samples, the one at index 300.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Measure(const char* name, bool changeOneLabel, Draw& draw) {
  std::vector<double> update, render;
  update.reserve(kFrames);
  render.reserve(kFrames);
  uint64_t allocs = 0;
  long textRuns0 = 0;
  int counter = 0;
  for (int f = 0; f < kWarmUp + kFrames; ++f) {
    // The text changes before the counter and clock are read, so building the string is not
    // charged to the frame. The counter keeps rising through the warm-up, so no text repeats.
    if (changeOneLabel && changing) changing->SetText("Changing label " + std::to_string(counter++));
    // Read just before the first sampled frame, so the difference taken after the loop covers
    // exactly kFrames frames.
    if (f == kWarmUp) textRuns0 = TextEngine::Get().rasterisations();
    const uint64_t a0 = bench::AllocationCount();
    const auto t0 = Clock::now();
    Input::BeginFrame();
    RunEngineFrame(1.0f / 60.0f, &DrawFrame, &draw);
    const double total = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    const uint64_t a1 = bench::AllocationCount();
    if (f >= kWarmUp) {
      // The drawing happens within the timed frame, so subtracting it leaves the input, update and
      // other engine work. The allocation count is not split this way and includes drawing.
      update.push_back(total - draw.drawMicros);
      render.push_back(draw.drawMicros);
      allocs += a1 - a0;
    }
  }
  const long textRuns = TextEngine::Get().rasterisations() - textRuns0;
  std::printf("%-22s  update %7.1f us  draw %8.1f us (median)  allocations/frame %6.2f  text runs/frame %5.2f  (%d graphics)\n",
              name, Median(update), Median(render), static_cast<double>(allocs) / kFrames,
              static_cast<double>(textRuns) / kFrames,
              UiRenderer::Get().drawnLastFrame());
}

}  // namespace

int main() {
  std::string error;
  if (!LoadFontChains(TextEngine::Get(), TT_BINARY_DIR "/assets", &error)) {
    std::fprintf(stderr, "bench_ui: %s\n", error.c_str());
    return 1;
  }
  const FontChain* pixel = TextEngine::Get().Chain(kPixelChain);
  const FontChain* cjk = TextEngine::Get().Chain(kCjkChain);
  // Set before the scene is built and the target created, since the target and NullBackend take
  // their size from here.
  Screen::width = 1080;
  Screen::height = 1920;
  SceneManager::Instance().Register(1, "ui-bench", [&](Scene& s) { Build(s, pixel, cjk); });
  SceneManager::Instance().LoadSceneImmediate(1);
  Draw draw;
  draw.target = SdlRenderBackend::Offscreen(Screen::width, Screen::height, &error);
  if (!draw.target) {
    std::fprintf(stderr, "bench_ui: %s\n", error.c_str());
    return 1;
  }
  std::printf("UI frame cost at %dx%d, software renderer, %d frames after %d warm-up frames\n", Screen::width,
              Screen::height, kFrames, kWarmUp);
  // Both runs share one scene, so the static one goes first, before any label text has been
  // altered.
  Measure("static screen", false, draw);
  Measure("one label changing", true, draw);
  {
    NullBackend null;
    std::vector<double> walk;
    // Here push_back falls between the two allocation readings, so without this the vector's
    // growth would be counted as interface work.
    walk.reserve(kFrames);
    // One unmeasured pass against this backend comes first; the call count is then cleared so it
    // covers only the loop.
    UiRenderer::Get().AfterScene(null);
    null.calls = 0;
    const uint64_t a0 = bench::AllocationCount();
    for (int f = 0; f < kFrames; ++f) {
      const auto t0 = Clock::now();
      UiRenderer::Get().AfterScene(null);
      walk.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::printf("%-22s  %7.1f us (median) for %ld draw calls a frame, allocations/frame %.2f\n",
                "interface work only", Median(walk), null.calls / kFrames,
                static_cast<double>(bench::AllocationCount() - a0) / kFrames);
  }
  SceneManager::Instance().Reset();
  return 0;
}
