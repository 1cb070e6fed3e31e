// Cutting pictures into opaque, see-through and empty parts: the parts drawn must cover exactly
// what the whole quad would show, and only parts that really cover may skip blending.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/Coverage.h"
#include "engine/render/SpriteData.h"

namespace tt::render_detail {
namespace {

using Cell = CoverageGrid::Cell;

// A picture of w x h texels whose alpha is given per texel by `alpha(x, y)`; alpha in bits 24..31.
template <typename F>
CoverageGrid Grid(int w, int h, F alpha) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y * w + x)] = static_cast<uint32_t>(alpha(x, y)) << 24 | 0x00336699u;
  return CoverageGrid::Measure(px.data(), w, h, w * 4, 24);
}

// An unrotated quad showing the picture at (x, y) with its size in pixels, corners in the order
// bottom-left, bottom-right, top-right, top-left of the picture (top-left origin on screen).
std::array<Vector2, 4> Quad(float x, float y, float w, float h) {
  return {Vector2{x, y + h}, Vector2{x + w, y + h}, Vector2{x + w, y}, Vector2{x, y}};
}

std::array<Vector2, 4> Mirrored(float x, float y, float w, float h) {
  return {Vector2{x + w, y + h}, Vector2{x, y + h}, Vector2{x, y}, Vector2{x + w, y}};
}

TEST(CoverageGridTest, ClassesCellsByTheirTexels) {
  const int k = CoverageGrid::kCell;
  // Left half opaque, right half empty, one see-through texel in the bottom-left cell, and a last
  // column of cells narrower than the rest.
  const int w = 3 * k + 5, h = 2 * k;
  const CoverageGrid g = Grid(w, h, [&](int x, int y) {
    if (x == 1 && y == k + 1) return 128;
    return x < k ? 255 : 0;
  });
  ASSERT_EQ(g.columns(), 4);
  ASSERT_EQ(g.rows(), 2);
  EXPECT_EQ(g.at(0, 0), Cell::Opaque);
  EXPECT_EQ(g.at(0, 1), Cell::Mixed);
  EXPECT_EQ(g.at(1, 0), Cell::Empty);
  EXPECT_EQ(g.at(3, 1), Cell::Empty);
  EXPECT_FALSE(g.allOpaque());
  EXPECT_FALSE(g.allEmpty());

  // A cell with both fully clear and fully solid texels is see-through as a whole.
  const CoverageGrid edge = Grid(k, k, [&](int x, int) { return x < k / 2 ? 255 : 0; });
  EXPECT_EQ(edge.at(0, 0), Cell::Mixed);

  EXPECT_TRUE(Grid(k + 3, 7, [](int, int) { return 255; }).allOpaque());
  EXPECT_TRUE(Grid(5, k * 2 + 1, [](int, int) { return 0; }).allEmpty());
}

// Total screen area of the pieces, and whether any two overlap.
double Area(const std::vector<QuadPiece>& pieces) {
  double a = 0;
  for (const auto& p : pieces) a += std::fabs(static_cast<double>(p.x1 - p.x0) * (p.y1 - p.y0));
  return a;
}

bool Overlap(const std::vector<QuadPiece>& pieces) {
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t j = i + 1; j < pieces.size(); ++j) {
      const auto& a = pieces[i];
      const auto& b = pieces[j];
      const float ax0 = std::min(a.x0, a.x1), ax1 = std::max(a.x0, a.x1), ay0 = std::min(a.y0, a.y1),
                  ay1 = std::max(a.y0, a.y1);
      const float bx0 = std::min(b.x0, b.x1), bx1 = std::max(b.x0, b.x1), by0 = std::min(b.y0, b.y1),
                  by1 = std::max(b.y0, b.y1);
      if (ax0 < bx1 && bx0 < ax1 && ay0 < by1 && by0 < ay1) return true;
    }
  return false;
}

// The texture coordinate a piece gives a screen point must be the whole quad's there.
void ExpectSameMapping(const QuadPiece& p, const std::array<Vector2, 4>& q) {
  const float left = q[0].x, right = q[1].x, top = q[3].y, bottom = q[0].y;
  EXPECT_NEAR(p.u0, (p.x0 - left) / (right - left), 1e-5);
  EXPECT_NEAR(p.u1, (p.x1 - left) / (right - left), 1e-5);
  EXPECT_NEAR(p.v0, (p.y0 - top) / (bottom - top), 1e-5);
  EXPECT_NEAR(p.v1, (p.y1 - top) / (bottom - top), 1e-5);
}

TEST(SplitByCoverageTest, WholeOpaqueAndWholeEmptyPictures) {
  std::vector<QuadPiece> out;
  const auto q = Quad(10, 20, 100, 50);
  ASSERT_TRUE(SplitByCoverage(Grid(100, 50, [](int, int) { return 255; }), q, {540, 960}, false, out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].opaque);
  EXPECT_EQ(out[0].x0, 10);
  EXPECT_EQ(out[0].x1, 110);
  EXPECT_EQ(out[0].y0, 20);
  EXPECT_EQ(out[0].y1, 70);

  out.clear();
  ASSERT_TRUE(SplitByCoverage(Grid(100, 50, [](int, int) { return 0; }), q, {540, 960}, false, out));
  EXPECT_TRUE(out.empty()) << "nothing of an empty picture is drawn";

  std::array<Vector2, 4> turned = q;
  turned[1].y -= 10;  // no longer lined up with the screen
  out.clear();
  EXPECT_FALSE(SplitByCoverage(Grid(100, 50, [](int, int) { return 128; }), turned, {540, 960}, false, out));
}

TEST(SplitByCoverageTest, PiecesCoverTheVisibleNonEmptyPartOnWholePixels) {
  // 200 x 100 texels: opaque left quarter, see-through ring in the middle, empty right quarter.
  const CoverageGrid g = Grid(200, 100, [](int x, int) { return x < 50 ? 255 : x < 150 ? 100 : 0; });
  struct Case {
    const char* what;
    std::array<Vector2, 4> quad;
    bool filtered;
  };
  for (const Case& c : {Case{"texel on pixel", Quad(7, 3, 200, 100), false},
                        Case{"mirrored", Mirrored(7, 3, 200, 100), false},
                        Case{"scaled and off the pixel grid", Quad(7.25f, 3.5f, 300.5f, 150.25f), true}}) {
    SCOPED_TRACE(c.what);
    std::vector<QuadPiece> out;
    ASSERT_TRUE(SplitByCoverage(g, c.quad, {540, 960}, c.filtered, out));
    EXPECT_FALSE(Overlap(out));
    const float width = std::fabs(c.quad[1].x - c.quad[0].x), height = std::fabs(c.quad[0].y - c.quad[3].y);
    // Everything left of the empty quarter is drawn, nothing of the empty quarter's inside.
    EXPECT_GE(Area(out), 0.75 * width * height - 1e-3);
    EXPECT_LE(Area(out), (0.75 + 32.0 / 200.0) * width * height);
    for (const auto& p : out) {
      ExpectSameMapping(p, c.quad);
      const float u = std::max(p.u0, p.u1);
      if (p.opaque) {
        EXPECT_LE(u, 50.0f / 200.0f + 1e-6f) << "only the opaque quarter may skip blending";
      }
      // Inner edges are on whole pixels; only the quad's own edges may be fractional.
      for (float x : {p.x0, p.x1})
        if (std::fabs(x - c.quad[0].x) > 1e-3f && std::fabs(x - c.quad[1].x) > 1e-3f) {
          EXPECT_FLOAT_EQ(x, std::round(x));
        }
    }
  }
}

TEST(SplitByCoverageTest, FilteredPiecesNextToSeeThroughTexelsBlend) {
  // Opaque but for one see-through column just past a piece's edge: sampled with filtering, the
  // piece before it reads that column too.
  const int k = kPiece;
  const CoverageGrid g = Grid(4 * k, k, [&](int x, int) { return x == k ? 100 : 255; });
  std::vector<QuadPiece> out;
  ASSERT_TRUE(SplitByCoverage(g, Quad(0, 0, 4 * k, k), {540, 960}, true, out));
  for (const auto& p : out)
    if (std::min(p.x0, p.x1) < k && std::max(p.x0, p.x1) >= k - 1) {
      EXPECT_FALSE(p.opaque);
    }
  out.clear();
  ASSERT_TRUE(SplitByCoverage(g, Quad(0, 0, 4 * k, k), {540, 960}, false, out));
  ASSERT_FALSE(out.empty());
  EXPECT_TRUE(out[0].opaque) << "unfiltered, the first piece reads only its own texels";
}

TEST(SplitByCoverageTest, LeavesOutWhatIsOffScreen) {
  // A see-through picture three screens wide, centred: only pieces touching the view are kept.
  const CoverageGrid g = Grid(1620, 300, [](int, int) { return 100; });
  std::vector<QuadPiece> out;
  ASSERT_TRUE(SplitByCoverage(g, Quad(-540, 100, 1620, 300), {540, 960}, false, out));
  ASSERT_FALSE(out.empty());
  for (const auto& p : out) {
    EXPECT_GT(std::max(p.x0, p.x1), 0.0f);
    EXPECT_LT(std::min(p.x0, p.x1), 540.0f);
  }
  EXPECT_LE(Area(out), (540.0 + 2 * kPiece) * 300.0);
}

}  // namespace
}  // namespace tt::render_detail

namespace tt::testing_render {
namespace {

// Drawing through the software target: opaque parts copied, see-through parts blended, and a
// see-through tint blending everything.
class CoverageDrawTest : public RenderFixture {};

TEST_F(CoverageDrawTest, OpaqueSeeThroughAndEmptyPartsLandAsTheWholePictureWould) {
  // A 64 x 64 picture (6.4 units at 10 px per unit): left half opaque red, right half empty, and a
  // half-transparent green stripe across the middle of the right half.
  const std::string path = ::testing::TempDir() + "/tt_coverage_parts.png";
  {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        Uint32 px = SDL_MapRGBA(s->format, 0, 0, 0, 0);
        if (x < 32) px = SDL_MapRGBA(s->format, 255, 0, 0, 255);
        if (x >= 32 && y >= 28 && y < 36) px = SDL_MapRGBA(s->format, 0, 255, 0, 128);
        static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = px;
      }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
  }
  std::string error;
  auto picture = Sprite::Load(path, 10.0f, &error);
  ASSERT_TRUE(picture) << error;
  SpriteRenderer* r = nullptr;
  Load(
      [&](Scene& s) {
        r = s.CreateGameObject("picture")->AddComponent<SpriteRenderer>();
        r->sprite = picture;
      },
      {0, 0, 1, 1});
  // 100 x 100 target at 10 px per unit: the picture spans pixels 18..82 on both axes.
  auto near = [](Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
  };
  SdlRenderBackend& t = Draw();
  EXPECT_TRUE(near(t.ReadPixel(25, 25), {1, 0, 0, 1})) << "opaque part";
  EXPECT_TRUE(near(t.ReadPixel(70, 25), {0, 0, 1, 1})) << "empty part shows what is under it";
  EXPECT_TRUE(near(t.ReadPixel(70, 50), {0, 0.5f, 0.5f, 1})) << "see-through part is blended";
  EXPECT_GT(t.lastFrameCost().opaquePixels, 0.0) << "the opaque half is copied, not blended";
  EXPECT_LE(t.lastFrameCost().blendedPixels, 32.0 * 64.0);

  r->color = {1, 1, 1, 0.5f};
  SdlRenderBackend& half = Draw();
  EXPECT_TRUE(near(half.ReadPixel(25, 25), {0.5f, 0, 0.5f, 1})) << "a see-through tint blends the opaque part too";
  EXPECT_EQ(half.lastFrameCost().opaquePixels, 0.0);

  r->color = {1, 1, 1, 0};
  SdlRenderBackend& none = Draw();
  EXPECT_TRUE(near(none.ReadPixel(25, 25), {0, 0, 1, 1}));
  EXPECT_EQ(none.lastFrameCost().opaquePixels + none.lastFrameCost().blendedPixels, 0.0)
      << "a fully transparent sprite is not drawn at all";
}

// Placed on whole pixels at its own size, a picture lands texel for texel: every pixel is its
// texel over what is under it, not a blend of neighbours (the software target's filtered copy
// used to smear a picture by half a texel this way).
TEST_F(CoverageDrawTest, APictureAtItsOwnSizeLandsTexelForTexel) {
  constexpr int n = 35;
  const std::string path = ::testing::TempDir() + "/tt_coverage_texels.png";
  {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(
            s->format, static_cast<Uint8>(x * 7), static_cast<Uint8>(y * 7), 128, (x + y) % 3 == 0 ? 128 : 255);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
  }
  std::string error;
  auto picture = Sprite::Load(path, 100.0f, &error);
  ASSERT_TRUE(picture) << error;
  std::string made;
  auto target = SdlRenderBackend::Offscreen(100, 100, &made);
  ASSERT_TRUE(target) << made;
  target->BeginFrame({0, 0, 0, 1});
  ScreenQuad q;
  q.corners = {Vector2{20, 30 + n}, Vector2{20 + n, 30 + n}, Vector2{20 + n, 30}, Vector2{20, 30}};
  q.rasterWidth = q.rasterHeight = n;
  target->DrawQuad(picture.get(), q, Color::white());
  target->EndFrame();
  int off = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const Color c = target->ReadPixel(20 + x, 30 + y);
      const float a = (x + y) % 3 == 0 ? 128.0f / 255.0f : 1.0f;
      if (std::fabs(c.r * 255.0f - x * 7 * a) > 2.5f || std::fabs(c.g * 255.0f - y * 7 * a) > 2.5f) ++off;
    }
  EXPECT_EQ(off, 0) << "pixels not showing their own texel";
}

}  // namespace
}  // namespace tt::testing_render
