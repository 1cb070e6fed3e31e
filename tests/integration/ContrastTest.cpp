// Legibility of the real scene's words and marks against whatever lies behind them: on every level
// (the grade word in each grade's colour, the retry balls, the track bar, the menu button) and on
// every wallpaper (the status bar's clock and battery). Each element is drawn, then drawn again
// hidden; where it changed the picture is its ink, and along the ink's edge the drawn colour is
// compared with the colour behind it. The floor is WCAG's 3:1 for large text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Pictures.h"
#include "SceneHarness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/types/Enums.h"
#include "game/persistence/SaveData.h"
#include "game/platform/PlatformSettings.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/presentation/GradeUI.h"
#include "engine/ui/EventSystem.h"

namespace tt {
namespace {

namespace fs = std::filesystem;
using testing_pictures::Picture;

constexpr double kFloor = 3.0;

double Linear(uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Luminance(const Picture& p, int x, int y) {
  return 0.2126 * Linear(p.Channel(x, y, 0)) + 0.7152 * Linear(p.Channel(x, y, 1)) +
         0.0722 * Linear(p.Channel(x, y, 2));
}
double Ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

Picture Draw(int width, int height) {
  std::string error;
  auto target = SdlRenderBackend::Offscreen(width, height, &error);
  EXPECT_NE(target, nullptr) << error;
  if (!target) return {};
  SceneRenderer renderer;
  renderer.Render(*target);
  const fs::path png = fs::temp_directory_path() / ("tt-contrast-" + std::to_string(::getpid()) + ".png");
  EXPECT_TRUE(target->SavePNG(png.string(), &error)) << error;
  Picture p = testing_pictures::Load(png);
  fs::remove(png);
  return p;
}

void SaveForDump(const Picture& p, const fs::path& path) {
  Picture copy = p;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(copy.rgba.data(), copy.width, copy.height, 32, copy.width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

struct Measured {
  long ink = 0;       // pixels the element changed
  double ratio = 0;   // median contrast along its edge
};

// Along the element's edge a reader tells the mark from its surroundings: its outer band holds a
// ring that stands out, the outline where there is one (a dark outline on a light floor) or the
// fill inside it (on a dark floor): the best of the rings' medians. The outermost ink pixel is a
// blend of the two and is read only where the strokes are too thin for more.
constexpr int kBand = 7;  // pixels from the edge inwards
Measured Measure(const Picture& with, const Picture& without) {
  Measured m;
  if (with.width != without.width || with.height != without.height || with.width == 0) return m;
  const int w = with.width, h = with.height;
  auto index = [w](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); };
  // 0 untouched, else the distance (in 4-steps, up to kBand + 1) from an untouched pixel.
  std::vector<uint8_t> depth(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(with.Channel(x, y, c) - without.Channel(x, y, c)));
      // Faint anti-aliased fringes are not what a reader reads.
      if (d > 24) {
        depth[index(x, y)] = kBand + 1;
        ++m.ink;
      }
    }
  // Inside the element a blend of two of its own colours may match what is behind it: what the
  // outside cannot reach is the element's too, so its edge is only the outer one. Those enclosed
  // pixels (a letter's counter among them) count for the depth, not as ink.
  std::vector<uint8_t> hole(depth.size(), 0);
  {
    std::vector<uint8_t> outside(depth.size(), 0);
    std::vector<std::pair<int, int>> todo;
    auto reach = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= w || y >= h) return;
      const size_t i = index(x, y);
      if (depth[i] || outside[i]) return;
      outside[i] = 1;
      todo.emplace_back(x, y);
    };
    for (int x = 0; x < w; ++x) reach(x, 0), reach(x, h - 1);
    for (int y = 0; y < h; ++y) reach(0, y), reach(w - 1, y);
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      reach(x - 1, y), reach(x + 1, y), reach(x, y - 1), reach(x, y + 1);
    }
    for (size_t i = 0; i < depth.size(); ++i)
      if (!outside[i] && !depth[i]) {
        depth[i] = kBand + 1;
        hole[i] = 1;
      }
  }
  auto at = [&](int x, int y) -> int { return x >= 0 && y >= 0 && x < w && y < h ? depth[index(x, y)] : 0; };
  for (int ring = 1; ring <= kBand; ++ring)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (at(x, y) == kBand + 1 && std::min({at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1)}) < ring)
          depth[index(x, y)] = static_cast<uint8_t>(ring);
  auto ratios = [&](int ring) {
    std::vector<double> r;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (depth[index(x, y)] == ring && !hole[index(x, y)])
          r.push_back(Ratio(Luminance(with, x, y), Luminance(without, x, y)));
    std::sort(r.begin(), r.end());
    return r;
  };
  const std::vector<double> outer = ratios(1);
  if (outer.empty()) return m;
  // Strokes of a few pixels (small text) are blended all through; there, as WCAG
  // reads text, the text's colour (its most covered pixels, those furthest from what is behind)
  // is compared with the colour behind it.
  long deep = 0;  // ink three pixels or more inside the edge
  for (size_t i = 0; i < depth.size(); ++i) deep += depth[i] >= 4 && !hole[i];
  if (deep * 20 < m.ink) {
    std::vector<std::pair<int, size_t>> byDifference;
    std::vector<double> behind;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!depth[index(x, y)] || hole[index(x, y)]) continue;
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(with.Channel(x, y, c) - without.Channel(x, y, c));
        byDifference.emplace_back(d, index(x, y));
        behind.push_back(Luminance(without, x, y));
      }
    std::sort(byDifference.begin(), byDifference.end());
    std::sort(behind.begin(), behind.end());
    const size_t core = byDifference[byDifference.size() * 9 / 10].second;
    const int cx = static_cast<int>(core % static_cast<size_t>(w)), cy = static_cast<int>(core / static_cast<size_t>(w));
    m.ratio = Ratio(Luminance(with, cx, cy), behind[behind.size() / 2]);
    return m;
  }
  for (int ring = 2; ring <= kBand; ++ring) {
    const std::vector<double> r = ratios(ring);
    if (r.size() >= 20) m.ratio = std::max(m.ratio, r[r.size() / 2]);
  }
  return m;
}

// Hides every graphic of the objects named (and of their children) for one drawing.
class Hidden {
 public:
  Hidden(Scene& scene, const std::vector<std::string>& names) {
    for (const auto& go : scene.objects()) {
      bool inside = false;
      for (Transform* t = &go->transform(); t && !inside; t = t->parent())
        inside = std::find(names.begin(), names.end(), t->gameObject()->name) != names.end();
      if (!inside) continue;
      if (auto* g = go->GetComponent<ui::Graphic>()) {
        saved_.push_back({g, g->color.a});
        g->color.a = 0.0f;
      }
    }
  }
  ~Hidden() {
    for (auto& [g, a] : saved_) g->color.a = a;
  }
  bool any() const { return !saved_.empty(); }

 private:
  std::vector<std::pair<ui::Graphic*, float>> saved_;
};

struct Element {
  std::string what;
  std::vector<std::string> objects;
  std::function<void(Scene&)> prepare;  // brings it on screen
};

void ExpectLegible(Scene& scene, const std::string& where, const Element& e, int width, int height) {
  if (e.prepare) e.prepare(scene);
  const Picture with = Draw(width, height);
  Picture without;
  {
    Hidden hidden(scene, e.objects);
    ASSERT_TRUE(hidden.any()) << where << ": no " << e.what;
    without = Draw(width, height);
  }
  const Measured m = Measure(with, without);
  if (std::getenv("TT_CONTRAST_DUMP")) {
    SaveForDump(with, fs::path(std::getenv("TT_CONTRAST_DUMP")) / (where + " " + e.what + " with.png"));
    SaveForDump(without, fs::path(std::getenv("TT_CONTRAST_DUMP")) / (where + " " + e.what + " without.png"));
  }
  EXPECT_GT(m.ink, 40) << where << ": " << e.what << " is not drawn";
  EXPECT_GE(m.ratio, kFloor) << where << ": " << e.what << " stands out from what is behind it by " << m.ratio
                             << ":1 (median along its edge, " << m.ink << " pixels of ink)";
}

std::vector<std::string> GradeParts() { return {"Grade", "Grade Outline", "Grade Shadow"}; }

Element GradeIn(game::EnumHitGrade grade, const char* name) {
  return {std::string("the grade word ") + name, GradeParts(), [grade](Scene& s) {
            s.FindObjectOfType<game::GradeUI>()->ShowGrade(grade);
          }};
}

struct LevelCase {
  const char* level;
  int width, height;
};

class LevelContrast : public ::testing::TestWithParam<LevelCase> {
 protected:
  void TearDown() override { main_.Stop(); }
  testing_scene::MainSceneHarness main_;
};

TEST_P(LevelContrast, TheHudStandsOutFromEveryTable) {
  const LevelCase c = GetParam();
  ASSERT_TRUE(main_.Start({.track = "test_steady_ball",
                           .level = c.level,
                           .autoplay = true,
                           .platform = game::EnumPlatform::Mobile,
                           .screenWidth = c.width,
                           .screenHeight = c.height}))
      << main_.error();
  Scene* scene = main_.scene();
  for (int f = 0; f < 60 * 4; ++f) {
    Input::BeginFrame();
    RunEngineFrame(1.0f / 60.0f);
  }
  const std::string where = std::string(c.level) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
  const Element elements[] = {GradeIn(game::EnumHitGrade::Perfect, "Perfect"),
                              GradeIn(game::EnumHitGrade::Great, "Great"),
                              GradeIn(game::EnumHitGrade::Good, "Good"),
                              GradeIn(game::EnumHitGrade::RetryHit, "Saved"),
                              {"the retry balls", {"Try 1", "Try 2", "Try 3"}, nullptr},
                              {"the track bar", {"Track Bar"}, nullptr},
                              {"the menu button", {"Open Menu Button"}, nullptr}};
  for (const Element& e : elements) ExpectLegible(*scene, where, e, c.width, c.height);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelContrast,
                         ::testing::Values(LevelCase{"Stadium", 540, 960}, LevelCase{"Yard", 540, 960},
                                           LevelCase{"Gym", 540, 960}, LevelCase{"Playground", 540, 960},
                                           LevelCase{"Factory", 540, 960}, LevelCase{"Beach", 540, 960},
                                           LevelCase{"Attic", 540, 960}, LevelCase{"Stadium", 1920, 1080},
                                           LevelCase{"Playground", 1920, 1080}),
                         [](const ::testing::TestParamInfo<LevelCase>& shown) {
                           return std::string(shown.param.level) + "_" + std::to_string(shown.param.width);
                         });

class WallpaperContrast : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { main_.Stop(); }
  testing_scene::MainSceneHarness main_;
};

TEST_P(WallpaperContrast, TheStatusBarStandsOutFromEveryWallpaper) {
  game::SaveData record;
  record.background = GetParam();
  ASSERT_TRUE(main_.Start({.track = nullptr,
                           .launchOnStart = false,
                           .platform = game::EnumPlatform::Mobile,
                           .scratchData = "tt-contrast-wallpaper",
                           .saveRecord = record,
                           .screenWidth = 540,
                           .screenHeight = 960}))
      << main_.error();
  Scene* scene = main_.scene();
  for (int f = 0; f < 150; ++f) {
    Input::BeginFrame();
    RunEngineFrame(1.0f / 60.0f);
  }
  const std::string where = "wallpaper " + std::to_string(GetParam());
  for (const Element& e : {Element{"the clock", {"Clock"}, nullptr}, Element{"the battery", {"Battery"}, nullptr}})
    ExpectLegible(*scene, where, e, 540, 960);
}

INSTANTIATE_TEST_SUITE_P(Wallpapers, WallpaperContrast, ::testing::Range(0, 4));

// The settings' page keys: the chosen page's name (orange) on its key, also while the key has the
// focus, and the other pages' names on theirs.
TEST_F(WallpaperContrast, TheSettingsPageNamesStandOutFromTheirKeysFocusedOrNot) {
  ASSERT_TRUE(main_.Start({.track = nullptr,
                           .launchOnStart = false,
                           .platform = game::EnumPlatform::Mobile,
                           .screenWidth = 540,
                           .screenHeight = 960}))
      << main_.error();
  Scene* scene = main_.scene();
  auto frames = [&](int n) {
    for (int f = 0; f < n; ++f) {
      Input::BeginFrame();
      RunEngineFrame(1.0f / 60.0f);
    }
  };
  frames(150);
  scene->FindObjectOfType<game::SwitchTabs>()->SwitchToTab(game::EnumMobileTabs::Settings);
  frames(30);
  for (int focused = 0; focused < 2; ++focused) {
    GameObject* chosen = scene->Find("Page Button 0");
    ASSERT_NE(chosen, nullptr);
    ui::EventSystem::current()->SetSelectedGameObject(focused ? chosen : nullptr);
    frames(20);
    const std::string where = focused ? "the focused chosen page" : "the chosen page";
    const Element label{"its name", {chosen->transform().Find("Text")->gameObject()->name}, nullptr};
    // Only this key's label: hide it by its object, not by a name other keys share.
    GameObject* text = chosen->transform().Find("Text")->gameObject();
    const Picture with = Draw(540, 960);
    const float a = text->GetComponent<ui::Graphic>()->color.a;
    text->GetComponent<ui::Graphic>()->color.a = 0.0f;
    const Picture without = Draw(540, 960);
    text->GetComponent<ui::Graphic>()->color.a = a;
    const Measured m = Measure(with, without);
    if (std::getenv("TT_CONTRAST_DUMP")) {
      SaveForDump(with, fs::path(std::getenv("TT_CONTRAST_DUMP")) / (where + " with.png"));
      SaveForDump(without, fs::path(std::getenv("TT_CONTRAST_DUMP")) / (where + " without.png"));
    }
    EXPECT_GT(m.ink, 40) << where;
    EXPECT_GE(m.ratio, kFloor) << where << ": " << label.what << " stands out by " << m.ratio << ":1";
  }
}

}  // namespace
}  // namespace tt
