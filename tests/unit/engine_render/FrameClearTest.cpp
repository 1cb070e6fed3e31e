// A frame starts from the background colour wherever it is not painted over: the clear may be left
// out only when an opaque picture covers the whole frame. Every case first fills the target with a
// picture of another colour, so a clear that is wrongly skipped shows the last frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"

namespace tt {
namespace {

using testing_render::Near;

constexpr int kSize = 64;
constexpr Color kBackground{0, 0, 1, 1};

std::shared_ptr<Sprite> Flat(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = a;
  }
  return Sprite::FromRGBA(px.data(), w, h, w * 4);
}

// Target pixels (top-left origin) from (x0, y0) to (x1, y1), in the backend's corner order.
ScreenQuad Rect(float x0, float y0, float x1, float y1, int rw, int rh) {
  return ScreenQuad{{{{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}}, rw, rh};
}

struct ClearCase {
  const char* name;
  uint8_t alpha;      // of the picture's texels
  float tintAlpha;    // of the colour it is drawn with
  float x0, y0, x1, y1;  // where it is drawn
  bool clip;          // a clip rectangle over the left half is in force
  bool scaled;        // the picture is kSize square and scaled to the rectangle; else it is drawn at its size
  Color corner;       // expected at pixel (1, 1)
  Color right;        // expected at pixel (kSize - 2, kSize / 2)
};

class FrameClearTest : public ::testing::TestWithParam<ClearCase> {};

TEST_P(FrameClearTest, WhatIsNotPaintedOverShowsTheBackground) {
  const ClearCase& c = GetParam();
  std::string error;
  auto backend = SdlRenderBackend::Offscreen(kSize, kSize, &error);
  ASSERT_NE(backend, nullptr) << error;
  auto green = Flat(kSize, kSize, 0, 255, 0, 255);
  backend->BeginFrame(kBackground);
  backend->DrawQuad(green.get(), Rect(0, 0, kSize, kSize, kSize, kSize), {1, 1, 1, 1});
  backend->EndFrame();
  ASSERT_TRUE(Near(backend->ReadPixel(1, 1), {0, 1, 0, 1}));

  const int w = c.scaled ? kSize : static_cast<int>(c.x1 - c.x0), h = c.scaled ? kSize : static_cast<int>(c.y1 - c.y0);
  auto red = Flat(std::max(w, 1), std::max(h, 1), 255, 0, 0, c.alpha);
  backend->BeginFrame(kBackground);
  const PixelRect left{0, 0, kSize / 2, kSize};
  if (c.clip) backend->SetClipRect(&left);
  if (c.x1 > c.x0) backend->DrawQuad(red.get(), Rect(c.x0, c.y0, c.x1, c.y1, w, h), {1, 1, 1, c.tintAlpha});
  backend->SetClipRect(nullptr);
  backend->EndFrame();
  EXPECT_TRUE(Near(backend->ReadPixel(1, 1), c.corner, 8.0f / 255.0f)) << c.name << " corner";
  EXPECT_TRUE(Near(backend->ReadPixel(kSize - 2, kSize / 2), c.right, 8.0f / 255.0f)) << c.name << " right";
}

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kHalfRedOverBlue{128 / 255.0f, 0, 127 / 255.0f, 1};

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameClearTest,
    ::testing::Values(
        ClearCase{"nothing drawn", 255, 1, 0, 0, 0, 0, false, false, kBackground, kBackground},
        ClearCase{"opaque over all of it", 255, 1, 0, 0, kSize, kSize, false, false, kRed, kRed},
        ClearCase{"opaque and scaled past every edge", 255, 1, -10, -7, kSize + 9, kSize + 12, false, true, kRed, kRed},
        ClearCase{"opaque over the middle only", 255, 1, 8, 8, kSize - 8, kSize - 8, false, false, kBackground,
                  kBackground},
        ClearCase{"opaque over the left half", 255, 1, 0, 0, kSize / 2, kSize, false, false, kRed, kBackground},
        ClearCase{"half see-through picture over all", 128, 1, 0, 0, kSize, kSize, false, false, kHalfRedOverBlue,
                  kHalfRedOverBlue},
        ClearCase{"opaque picture tinted half see-through", 255, 128 / 255.0f, 0, 0, kSize, kSize, false, false,
                  kHalfRedOverBlue, kHalfRedOverBlue},
        ClearCase{"opaque over all, clipped to the left half", 255, 1, 0, 0, kSize, kSize, true, false, kRed, kBackground}),
    [](const ::testing::TestParamInfo<ClearCase>& param) {
      std::string name = param.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// A render target drawn before anything reaches the window keeps the window's clear (it belongs
// to the window, not to the texture drawn into meanwhile).
TEST(FrameClear, DrawingIntoATextureFirstStillClearsTheWindow) {
  std::string error;
  auto backend = SdlRenderBackend::Offscreen(kSize, kSize, &error);
  ASSERT_NE(backend, nullptr) << error;
  auto green = Flat(kSize, kSize, 0, 255, 0, 255);
  backend->BeginFrame(kBackground);
  backend->DrawQuad(green.get(), Rect(0, 0, kSize, kSize, kSize, kSize), {1, 1, 1, 1});
  backend->EndFrame();

  auto target = Sprite::RenderTarget(16, 16);
  backend->BeginFrame(kBackground);
  ASSERT_TRUE(backend->BeginRenderTarget(*target, {1, 0, 0, 1}));
  backend->EndRenderTarget();
  backend->DrawQuad(target.get(), Rect(0, 0, 16, 16, 16, 16), {1, 1, 1, 1});
  backend->EndFrame();
  EXPECT_TRUE(Near(backend->ReadPixel(4, 4), kRed, 8.0f / 255.0f));
  EXPECT_TRUE(Near(backend->ReadPixel(kSize - 2, kSize - 2), kBackground, 8.0f / 255.0f));
}

}  // namespace
}  // namespace tt
