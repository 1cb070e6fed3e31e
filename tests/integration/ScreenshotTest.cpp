// The picture of a run must not change when the drawing path is made cheaper. Headless screenshots
// of the real game are compared with reference pictures (made by screenshots/make_references.sh)
// with a tolerance that lets anti-aliased edges differ but not a sprite go missing or move.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Pictures.h"

namespace fs = std::filesystem;
using tt::testing_pictures::Load;
using tt::testing_pictures::Picture;

namespace {

// A pixel differs when any channel is further apart than this; smaller steps are rounding.
constexpr int kChannelTolerance = 8;
// Anti-aliasing noise lies along edges: few pixels in all, and thin everywhere. A changed, lost
// or moved sprite is a solid patch, which the block limit catches however small the whole is.
constexpr double kMaxDifferingFraction = 0.004;
constexpr int kBlock = 16;
constexpr double kMaxDifferingInBlock = 0.25;

struct Comparison {
  bool sameSize = false;
  long differing = 0;
  double fraction = 0.0;
  double worstBlock = 0.0;  // the largest share of differing pixels in one block
  int worstBlockX = 0, worstBlockY = 0;
  bool Similar() const {
    return sameSize && fraction <= kMaxDifferingFraction && worstBlock <= kMaxDifferingInBlock;
  }
};

// Whether pixel (x, y) of `a` has no pixel within `reach` of it in `b` that is within `tolerance` in
// every channel, or the other way round. Reach 0 compares pixel with pixel; a reach of one lets an
// edge that one picture anti-aliases half a pixel from the other's pass, but not a moved patch.
bool Differs(const Picture& a, const Picture& b, int x, int y, int reach, int tolerance) {
  auto near = [&](const Picture& p, const Picture& q) {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int qx = x + dx, qy = y + dy;
        if (qx < 0 || qy < 0 || qx >= q.width || qy >= q.height) continue;
        bool close = true;
        for (int ch = 0; ch < 3 && close; ++ch) close = std::abs(p.Channel(x, y, ch) - q.Channel(qx, qy, ch)) <= tolerance;
        if (close) return true;
      }
    return false;
  };
  return !near(a, b) || !near(b, a);
}

Comparison Compare(const Picture& a, const Picture& b, int reach = 0, int tolerance = kChannelTolerance) {
  Comparison c;
  c.sameSize = a.width == b.width && a.height == b.height && a.width > 0 && a.height > 0;
  if (!c.sameSize) return c;
  const int bw = (a.width + kBlock - 1) / kBlock, bh = (a.height + kBlock - 1) / kBlock;
  std::vector<int> blocks(static_cast<size_t>(bw) * static_cast<size_t>(bh), 0);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!Differs(a, b, x, y, reach, tolerance)) continue;
      ++c.differing;
      ++blocks[static_cast<size_t>(y / kBlock) * static_cast<size_t>(bw) + static_cast<size_t>(x / kBlock)];
    }
  c.fraction = static_cast<double>(c.differing) / (static_cast<double>(a.width) * a.height);
  for (int by = 0; by < bh; ++by)
    for (int bx = 0; bx < bw; ++bx) {
      const int w = std::min(kBlock, a.width - bx * kBlock), h = std::min(kBlock, a.height - by * kBlock);
      const double share = blocks[static_cast<size_t>(by) * static_cast<size_t>(bw) + static_cast<size_t>(bx)] /
                           static_cast<double>(w * h);
      if (share > c.worstBlock) {
        c.worstBlock = share;
        c.worstBlockX = bx * kBlock;
        c.worstBlockY = by * kBlock;
      }
    }
  return c;
}

std::string Describe(const Comparison& c) {
  if (!c.sameSize) return "the pictures differ in size (or one did not load)";
  char text[200];
  std::snprintf(text, sizeof text, "%ld pixels differ (%.3f%%); worst %dx%d block at (%d, %d): %.0f%%",
                c.differing, c.fraction * 100.0, kBlock, kBlock, c.worstBlockX, c.worstBlockY,
                c.worstBlock * 100.0);
  return text;
}

// The tolerance itself: edge noise passes, a patch the size of a ball does not.
Picture Flat(int w, int h, uint32_t colour) {
  Picture p;
  p.width = w;
  p.height = h;
  p.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h), colour);
  return p;
}

void Paint(Picture& p, int x0, int y0, int w, int h, uint32_t colour) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      p.rgba[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)] = colour;
}

TEST(ScreenshotComparison, ToleratesEdgeNoiseButNotAMissingOrMovedPatch) {
  constexpr uint32_t kGreen = 0xFF2E8B57u, kWhite = 0xFFFFFFFFu;
  const Picture base = [&] {
    Picture p = Flat(540, 960, kGreen);
    Paint(p, 250, 500, 35, 35, kWhite);  // a ball
    return p;
  }();

  Picture edges = base;  // one pixel around the ball and a long line drawn half a pixel off
  Paint(edges, 249, 500, 1, 35, 0xFF96C5ABu);
  Paint(edges, 285, 500, 1, 35, 0xFF96C5ABu);
  Paint(edges, 60, 780, 420, 1, kWhite);
  EXPECT_TRUE(Compare(base, edges).Similar()) << Describe(Compare(base, edges));

  Picture missing = base;
  Paint(missing, 250, 500, 35, 35, kGreen);
  EXPECT_FALSE(Compare(base, missing).Similar());

  Picture moved = Flat(540, 960, kGreen);
  Paint(moved, 256, 500, 35, 35, kWhite);
  EXPECT_FALSE(Compare(base, moved).Similar());

  Picture tinted = base;  // a whole layer a shade off
  for (uint32_t& px : tinted.rgba) px = px == kGreen ? 0xFF2E7B57u : px;
  EXPECT_FALSE(Compare(base, tinted).Similar());

  EXPECT_FALSE(Compare(base, Flat(960, 540, kGreen)).Similar());
}

// A picture of where two pictures differ (red) over a faded copy of the first, for the reader of
// a failure.
void SaveDifference(const Picture& a, const Picture& b, const fs::path& path, int reach = 0,
                    int tolerance = kChannelTolerance) {
  if (a.width != b.width || a.height != b.height || a.width == 0) return;
  Picture d = a;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const bool differs = Differs(a, b, x, y, reach, tolerance);
      uint32_t& px = d.rgba[static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)];
      if (differs) {
        px = 0xFF0000FFu;
      } else {
        const uint32_t grey = (a.Channel(x, y, 0) + a.Channel(x, y, 1) + a.Channel(x, y, 2)) / 12 + 160;
        px = 0xFF000000u | grey << 16 | grey << 8 | grey;
      }
    }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(d.rgba.data(), d.width, d.height, 32, d.width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

struct Shot {
  const char* name;
  const char* level;
  const char* mode;
  int frames;
};

// Keep in step with make_references.sh.
const Shot kShots[] = {
    {"stadium-countdown", "Stadium", "Normal", 60},       {"stadium-flight", "Stadium", "Normal", 250},
    {"yard-countdown", "Yard", "Normal", 60},             {"yard-flight", "Yard", "Normal", 250},
    {"gym-countdown", "Gym", "Normal", 60},               {"gym-flight", "Gym", "Normal", 250},
    {"playground-countdown", "Playground", "Normal", 60}, {"playground-flight", "Playground", "Normal", 250},
    {"factory-countdown", "Factory", "Normal", 60},       {"factory-flight", "Factory", "Normal", 250},
    {"beach-countdown", "Beach", "Normal", 60},           {"beach-flight", "Beach", "Normal", 250},
    {"attic-countdown", "Attic", "Normal", 60},           {"attic-flight", "Attic", "Normal", 250},
    {"stadium-double-flight", "Stadium", "Double", 330},
};

void PrintTo(const Shot& shot, std::ostream* os) { *os << shot.name; }

class ScreenshotTest : public testing::TestWithParam<Shot> {};

TEST_P(ScreenshotTest, MatchesTheReferencePicture) {
  const Shot& shot = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("tt-shot-" + std::string(shot.name) + "-" +
                                                    std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path png = dir / "shot.png";
  // The references show English texts: a first start takes the locale's language, pinned here.
  const std::string cmd = "LANGUAGE= LC_ALL=en_US.UTF-8 " + std::string(TT_GAME_BINARY) +
                          " --headless --autoplay --track test_steady_ball --level " +
                          shot.level + " --mode " + shot.mode + " --frames " + std::to_string(shot.frames) +
                          " --seed 7 --data-dir " + dir.string() + " --screenshot " + png.string() +
                          " > /dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;

  const fs::path reference = fs::path(TT_SOURCE_DIR) / "tests/integration/screenshots" / (std::string(shot.name) + ".png");
  const Picture want = Load(reference), got = Load(png);
  ASSERT_GT(want.width, 0) << "no reference picture " << reference;
  const Comparison c = Compare(want, got);
  if (c.Similar()) {
    fs::remove_all(dir);
    return;
  }
  SaveDifference(want, got, dir / "difference.png");
  ADD_FAILURE() << shot.name << ": " << Describe(c) << "; the picture and its difference are kept in " << dir;
}

// The picture shrunk by averaging the area each of its pixels covers (any factor, not only whole
// ones), as a phone's screen of more pixels would look at the reference size.
Picture AreaScaled(const Picture& from, int width, int height) {
  Picture to = Flat(width, height, 0);
  const double fx = static_cast<double>(from.width) / width, fy = static_cast<double>(from.height) / height;
  // Source pixels and their weights under each target column (and row): [x0, x1) in source units.
  auto weights = [](int target, double f, int limit, std::vector<std::pair<int, double>>& out) {
    out.clear();
    const double a = target * f, b = (target + 1) * f;
    for (int i = static_cast<int>(a); i < static_cast<int>(std::ceil(b)) && i < limit; ++i) {
      const double w = std::min<double>(b, i + 1) - std::max<double>(a, i);
      if (w > 0.0) out.push_back({i, w});
    }
  };
  std::vector<std::pair<int, double>> cols, rows;
  for (int y = 0; y < height; ++y) {
    weights(y, fy, from.height, rows);
    for (int x = 0; x < width; ++x) {
      weights(x, fx, from.width, cols);
      double sum[3] = {0, 0, 0}, total = 0.0;
      for (const auto& [sy, wy] : rows)
        for (const auto& [sx, wx] : cols) {
          for (int c = 0; c < 3; ++c) sum[c] += from.Channel(sx, sy, c) * wx * wy;
          total += wx * wy;
        }
      uint32_t px = 0xFF000000u;
      for (int c = 0; c < 3; ++c) px |= static_cast<uint32_t>(std::lround(sum[c] / total)) << (8 * c);
      to.rgba[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = px;
    }
  }
  return to;
}

struct PhoneSize {
  int width, height;  // the screen's
  int baseHeight;     // of the 540 wide screen of the same shape, whose frame it must match
};

void PrintTo(const PhoneSize& size, std::ostream* os) { *os << size.width << "x" << size.height; }

class PhoneSizeTest : public testing::TestWithParam<PhoneSize> {
 protected:
  // A frame of a run (the ball in flight over the table, the HUD over it) at a screen size.
  static Picture Frame(int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const fs::path dir = fs::temp_directory_path() / ("tt-phone-" + size + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path png = dir / "shot.png";
    const std::string cmd = std::string(TT_GAME_BINARY) +
                            " --headless --autoplay --track test_steady_ball --level Stadium --frames 250 --seed 7"
                            " --window-size " + size + " --data-dir " + dir.string() + " --screenshot " +
                            png.string() + " > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    Picture p = Load(png);
    fs::remove_all(dir);
    return p;
  }
};

// The playfield and the HUD scale with the screen: a phone with more pixels shows the same frame,
// only sharper. A big picture drawn torn (its parts or its two triangles mapped apart), a part
// shifted or a layer out of place shows as a patch where the shrunk frame and the small one differ.
TEST_P(PhoneSizeTest, TheFrameShrunkToTheSmallScreenMatchesIt) {
  const PhoneSize& size = GetParam();
  const Picture small = Frame(540, size.baseHeight);
  const Picture big = Frame(size.width, size.height);
  ASSERT_EQ(big.width, size.width);
  ASSERT_EQ(big.height, size.height);
  const Picture shrunk = AreaScaled(big, small.width, small.height);
  // Shrinking puts every edge's anti-aliasing a fraction of a pixel from where the small screen has
  // it, and a thin line's colour as far off as a half-covered pixel can be. The rasteriser also walks
  // a long slanted edge down in fixed point, and lands it up to a pixel or two apart at the two
  // sizes near its far end: such an edge fills a good part of a block there, a torn or moved
  // picture fills whole blocks.
  constexpr int kReach = 2, kTolerance = 64;
  constexpr double kMaxInBlock = 0.5;
  const Comparison c = Compare(small, shrunk, kReach, kTolerance);
  if (!(c.sameSize && c.fraction <= kMaxDifferingFraction && c.worstBlock <= kMaxInBlock)) {
    const fs::path kept = fs::temp_directory_path() / ("tt-phone-difference-" + std::to_string(size.width) + "x" +
                                                       std::to_string(size.height) + ".png");
    SaveDifference(small, shrunk, kept, kReach, kTolerance);
    ADD_FAILURE() << Describe(c) << "; where they differ: " << kept;
  }
}

// Common phone screens: 16:9 at four densities, and the taller 19.5:9 and 20:9 ones.
INSTANTIATE_TEST_SUITE_P(Phones, PhoneSizeTest,
                         testing::Values(PhoneSize{720, 1280, 960}, PhoneSize{1080, 1920, 960},
                                         PhoneSize{1440, 2560, 960}, PhoneSize{1080, 2340, 1170},
                                         PhoneSize{720, 1600, 1200}, PhoneSize{1080, 2400, 1200},
                                         PhoneSize{1440, 3200, 1200}),
                         [](const testing::TestParamInfo<PhoneSize>& sizeInfo) {
                           return std::to_string(sizeInfo.param.width) + "x" + std::to_string(sizeInfo.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Levels, ScreenshotTest, testing::ValuesIn(kShots),
                         [](const testing::TestParamInfo<Shot>& shotInfo) {
                           std::string name = shotInfo.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
