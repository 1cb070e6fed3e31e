// The picture of a run must not change when the drawing path is made cheaper. Headless screenshots
// of the real game are compared with reference pictures (made by screenshots/make_references.sh)
// with a tolerance that lets anti-aliased edges differ but not a sprite go missing or move.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

Comparison Compare(const Picture& a, const Picture& b) {
  Comparison c;
  c.sameSize = a.width == b.width && a.height == b.height && a.width > 0 && a.height > 0;
  if (!c.sameSize) return c;
  const int bw = (a.width + kBlock - 1) / kBlock, bh = (a.height + kBlock - 1) / kBlock;
  std::vector<int> blocks(static_cast<size_t>(bw) * static_cast<size_t>(bh), 0);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      bool differs = false;
      for (int ch = 0; ch < 3 && !differs; ++ch)
        differs = std::abs(a.Channel(x, y, ch) - b.Channel(x, y, ch)) > kChannelTolerance;
      if (!differs) continue;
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
void SaveDifference(const Picture& a, const Picture& b, const fs::path& path) {
  if (a.width != b.width || a.height != b.height || a.width == 0) return;
  Picture d = a;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      bool differs = false;
      for (int ch = 0; ch < 3 && !differs; ++ch)
        differs = std::abs(a.Channel(x, y, ch) - b.Channel(x, y, ch)) > kChannelTolerance;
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
  const std::string cmd = std::string(TT_GAME_BINARY) + " --headless --autoplay --track test_steady_ball --level " +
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

INSTANTIATE_TEST_SUITE_P(Levels, ScreenshotTest, testing::ValuesIn(kShots),
                         [](const testing::TestParamInfo<Shot>& shotInfo) {
                           std::string name = shotInfo.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
