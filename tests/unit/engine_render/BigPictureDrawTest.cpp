// A picture placed texel on pixel shows its raster exactly, whatever its size and wherever it lies;
// one drawn a little smaller or larger (scaled) shows it scaled as a whole. Both fail on a target
// whose copies or triangles are mapped each on its own: a big picture comes out torn.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteData.h"

namespace tt {
namespace {

// A slanted table-like shape with a stroke and a thin line: torn parts show as jumps along them.
std::shared_ptr<Sprite> Table() {
  const std::string path = ::testing::TempDir() + "/tt_big_table_" + std::to_string(::getpid()) + ".svg";
  std::ofstream(path) << "<svg xmlns='http://www.w3.org/2000/svg' width='460' height='660' viewBox='0 0 460 660'>"
                         "<path d='M70 20 L390 20 L450 640 L10 640 Z' fill='#1f6fb2' stroke='#f5f5f5' "
                         "stroke-width='8'/><line x1='230' y1='20' x2='230' y2='640' stroke='#f5f5f5' "
                         "stroke-width='4'/></svg>";
  std::string error;
  auto sprite = Sprite::Load(path, 100.0f, &error);
  EXPECT_TRUE(sprite) << error;
  return sprite;
}

ScreenQuad At(float x, float y, int w, int h) {
  ScreenQuad q;
  q.rasterWidth = w;
  q.rasterHeight = h;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  q.corners = {Vector2{x, y + fh}, Vector2{x + fw, y + fh}, Vector2{x + fw, y}, Vector2{x, y}};
  return q;
}

// Red of the raster's texel blended over black, as the target shows it.
float Shown(const SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + x * 4;
  return p[0] / 255.0f * (p[3] / 255.0f);
}

struct PlaceCase {
  int width, height;  // the quad's, as the scene renderer rounds them
  float x, y;
};

class BigPictureDrawTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(BigPictureDrawTest, TexelOnPixelShowsTheRasterExactly) {
  const PlaceCase& c = GetParam();
  auto sprite = Table();
  ASSERT_TRUE(sprite);
  std::string error;
  auto target = SdlRenderBackend::Offscreen(1080, 1920, &error);
  ASSERT_TRUE(target) << error;
  SDL_Surface* raster = sprite->data()->Rasterise(c.width, c.height);
  ASSERT_TRUE(raster);
  // The rasteriser's own rounding of the side it was not driven by is cut away.
  ASSERT_EQ(raster->w, c.width);
  ASSERT_EQ(raster->h, c.height);
  target->BeginFrame(Color{0, 0, 0, 1});
  target->DrawQuad(sprite.get(), At(c.x, c.y, c.width, c.height), Color{1, 1, 1, 1});
  target->EndFrame();
  long wrong = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const int sx = static_cast<int>(c.x) + x, sy = static_cast<int>(c.y) + y;
      if (sx < 0 || sy < 0 || sx >= 1080 || sy >= 1920) continue;
      if (std::abs(target->ReadPixel(sx, sy).r - Shown(raster, x, y)) > 2.5f / 255.0f) ++wrong;
    }
  SDL_FreeSurface(raster);
  EXPECT_EQ(wrong, 0) << "pixels not showing their texel";
}

INSTANTIATE_TEST_SUITE_P(Sizes, BigPictureDrawTest,
                         ::testing::Values(PlaceCase{443, 636, 48, 163}, PlaceCase{690, 990, 96, 300},
                                           PlaceCase{887, 1273, 96, 300}, PlaceCase{1150, 1650, -40, 100}));

TEST(BigPictureScaledDrawTest, AScaledPictureIsNotTornAlongItsDiagonal) {
  auto sprite = Table();
  ASSERT_TRUE(sprite);
  std::string error;
  auto target = SdlRenderBackend::Offscreen(1080, 1920, &error);
  ASSERT_TRUE(target) << error;
  // Asked for at 880x1263 and drawn three rows shorter: scaled, never texel on pixel.
  ScreenQuad q = At(100, 300, 880, 1260);
  q.rasterHeight = 1263;
  target->BeginFrame(Color{0, 0, 0, 1});
  target->DrawQuad(sprite.get(), q, Color{1, 1, 1, 1});
  target->EndFrame();
  // Along every row the table's left and right edges lie where the raster's row that lands there
  // has them, within a pixel and a half: a torn half would put them tens of pixels off.
  SDL_Surface* raster = sprite->data()->Rasterise(880, 1263);
  ASSERT_TRUE(raster);
  auto edges = [](auto lit, int width, int& first, int& last) {
    first = last = -1;
    for (int x = 0; x < width; ++x)
      if (lit(x)) {
        if (first < 0) first = x;
        last = x;
      }
  };
  int worst = 0;
  for (int row = 40; row < 1240; row += 7) {
    const int texRow = static_cast<int>(std::lround((row + 0.5) * 1263.0 / 1260.0 - 0.5));
    int wantFirst, wantLast, first, last;
    edges([&](int x) { return Shown(raster, x, texRow) > 0.5f; }, 880, wantFirst, wantLast);
    edges([&](int x) { return target->ReadPixel(100 + x, 300 + row).r > 0.5f; }, 880, first, last);
    ASSERT_EQ(first < 0, wantFirst < 0) << "row " << row;
    if (first < 0) continue;
    worst = std::max({worst, std::abs(first - wantFirst), std::abs(last - wantLast)});
  }
  SDL_FreeSurface(raster);
  EXPECT_LE(worst, 1) << "an edge strays " << worst << " pixels";
}

}  // namespace
}  // namespace tt
