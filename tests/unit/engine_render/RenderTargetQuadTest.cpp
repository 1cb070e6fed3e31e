// A render texture that is not square, drawn as one quad: both triangles of the quad must show it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include <SDL.h>

#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"

namespace tt {
namespace {

struct QuadCase {
  const char* name;
  int texW, texH;
  // Corners in target pixels: picture bottom-left, bottom-right, top-right, top-left.
  std::array<Vector2, 4> corners;
};

class RenderTargetQuadTest : public ::testing::TestWithParam<QuadCase> {};

TEST_P(RenderTargetQuadTest, BothTrianglesShowTheTexture) {
  const QuadCase& c = GetParam();
  std::string error;
  auto backend = SdlRenderBackend::Offscreen(200, 200, &error);
  ASSERT_NE(backend, nullptr) << error;
  auto target = Sprite::RenderTarget(c.texW, c.texH);
  backend->BeginFrame({0, 0, 0, 1});
  // Each quarter of the texture its own colour, so a triangle that samples the wrong part shows.
  ASSERT_TRUE(backend->BeginRenderTarget(*target, {0, 0, 0, 1}));
  const float w = static_cast<float>(c.texW), h = static_cast<float>(c.texH);
  const Color quarter[2][2] = {{{0, 1, 0, 1}, {0, 0, 1, 1}}, {{1, 1, 1, 1}, {1, 0, 0, 1}}};  // [bottom][right]
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 2; ++col) {
      const float x0 = w * 0.5f * static_cast<float>(col), x1 = x0 + w * 0.5f;
      const float y0 = h * 0.5f * static_cast<float>(row), y1 = y0 + h * 0.5f;
      backend->DrawQuad(nullptr, ScreenQuad{{{{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}}, 1, 1}, quarter[row][col]);
    }
  backend->EndRenderTarget();
  ScreenQuad quad{c.corners, c.texW, c.texH};
  backend->DrawQuad(target.get(), quad, {1, 1, 1, 1});
  backend->EndFrame();
  const auto& q = c.corners;
  // The picture's point (u, v), v = 0 at its top: top-left corner plus u along the top edge plus v down.
  auto at = [&](float u, float v) {
    return Vector2{q[3].x + u * (q[2].x - q[3].x) + v * (q[0].x - q[3].x),
                   q[3].y + u * (q[2].y - q[3].y) + v * (q[0].y - q[3].y)};
  };
  // The middle of each quarter: top-left and bottom-right lie in different triangles of the quad.
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 2; ++col) {
      const Vector2 p = at(0.25f + 0.5f * static_cast<float>(col), 0.25f + 0.5f * static_cast<float>(row));
      const Color px = backend->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
      const Color want = quarter[row][col];
      EXPECT_NEAR(px.r, want.r, 0.1f) << c.name << " quarter " << row << col << " at " << p.x << "," << p.y;
      EXPECT_NEAR(px.g, want.g, 0.1f) << c.name << " quarter " << row << col << " at " << p.x << "," << p.y;
      EXPECT_NEAR(px.b, want.b, 0.1f) << c.name << " quarter " << row << col << " at " << p.x << "," << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RenderTargetQuadTest,
    ::testing::Values(
        QuadCase{"wide upright", 1280, 720, {{{20, 140}, {180, 140}, {180, 50}, {20, 50}}}},
        QuadCase{"tall upright", 720, 1280, {{{50, 180}, {140, 180}, {140, 20}, {50, 20}}}},
        QuadCase{"wide quarter turn", 1280, 720, {{{50, 20}, {50, 180}, {140, 180}, {140, 20}}}},
        QuadCase{"tall quarter turn", 720, 1280, {{{20, 50}, {180, 50}, {180, 140}, {20, 140}}}},
        QuadCase{"wide upside down", 1280, 720, {{{180, 50}, {20, 50}, {20, 140}, {180, 140}}}},
        QuadCase{"square", 512, 512, {{{20, 180}, {180, 180}, {180, 20}, {20, 20}}}}),
    [](const ::testing::TestParamInfo<QuadCase>& p) {
      std::string n = p.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// A window's renderer cuts upright pictures by where they cover; a render target's cover is not
// known (it is drawn at run time), so it must be drawn whole there too, not skipped as empty.
TEST(RenderTargetOnWindowTest, AnUprightRenderTargetIsShownInTheWindow) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");  // no display: SDL's own window-less driver
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  }
  SDL_Window* window = SDL_CreateWindow("render target", 0, 0, 200, 200, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    std::string error;
    auto backend = SdlRenderBackend::ForWindow(window, false, &error);
    ASSERT_NE(backend, nullptr) << error;
    ASSERT_FALSE(backend->offscreen());
    auto target = Sprite::RenderTarget(100, 100);
    for (int frame = 0; frame < 2; ++frame) {  // drawn into once, then shown again as it is held
      backend->BeginFrame({0, 0, 0, 1});
      if (frame == 0) {
        ASSERT_TRUE(backend->BeginRenderTarget(*target, {1, 0, 0, 1}));
        backend->EndRenderTarget();
      }
      backend->DrawQuad(target.get(), ScreenQuad{{{{50, 150}, {150, 150}, {150, 50}, {50, 50}}}, 100, 100},
                        {1, 1, 1, 1});
      SDL_RenderFlush(backend->renderer());
      Uint32 px = 0;
      const SDL_Rect at{100, 100, 1, 1};
      ASSERT_EQ(SDL_RenderReadPixels(backend->renderer(), &at, SDL_PIXELFORMAT_ARGB8888, &px, 4), 0) << SDL_GetError();
      EXPECT_EQ(px & 0xffffffu, 0xff0000u) << "frame " << frame << " pixel " << std::hex << px;
      backend->EndFrame();
    }
  }
  SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace tt
