// A scaled picture that reaches past the window's edges is handed to the window's software renderer
// cut down to what is on screen; the window must show exactly what a copy of the whole picture
// shows there. Skipped where the window's renderer is not SDL's software one (a graphics device).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"

namespace tt {
namespace {

constexpr int kW = 160, kH = 120;  // window
constexpr int kPicW = 203, kPicH = 161;

// Fine detail everywhere (stripes two texels wide, crossing a gradient), so a picture moved by a
// fraction of a texel shows.
std::vector<uint8_t> Detail() {
  std::vector<uint8_t> px(static_cast<size_t>(kPicW) * kPicH * 4);
  for (int y = 0; y < kPicH; ++y)
    for (int x = 0; x < kPicW; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * kPicW + x) * 4];
      const bool stripe = ((x / 2) + (y / 3)) % 2 == 0;
      p[0] = stripe ? 250 : static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>((y * 255) / kPicH);
      p[2] = stripe ? 10 : 200;
      p[3] = 255;
    }
  return px;
}

struct TrimCase {
  const char* name;
  float x0, y0, x1, y1;  // where the picture is drawn, window pixels (whole numbers)
};

class WindowTrimTest : public ::testing::TestWithParam<TrimCase> {
 protected:
  void SetUp() override {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");  // no display: SDL's own window-less driver
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    }
    window_ = SDL_CreateWindow("trim", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    std::string error;
    backend_ = SdlRenderBackend::ForWindow(window_, false, &error);
    ASSERT_NE(backend_, nullptr) << error;
    // The cut is made for SDL's software renderer, the one a window gets without a graphics device.
    if (std::string(backend_->rendererName()) != "software") GTEST_SKIP() << "the window's renderer is not SDL's software one";
  }
  void TearDown() override {
    backend_.reset();
    if (window_) SDL_DestroyWindow(window_);
  }
  std::vector<uint32_t> Read() {
    std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
    EXPECT_EQ(SDL_RenderReadPixels(backend_->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4), 0);
    return px;
  }
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderBackend> backend_;
};

TEST_P(WindowTrimTest, TheWindowShowsWhatACopyOfTheWholePictureShows) {
  const TrimCase& c = GetParam();
  std::vector<uint8_t> pixels = Detail();
  auto picture = Sprite::FromRGBA(pixels.data(), kPicW, kPicH, kPicW * 4);
  const ScreenQuad quad{{{{c.x0, c.y1}, {c.x1, c.y1}, {c.x1, c.y0}, {c.x0, c.y0}}}, kPicW, kPicH};
  backend_->BeginFrame({0, 0, 0, 1});
  backend_->DrawQuad(picture.get(), quad, {1, 1, 1, 1});
  backend_->EndFrame();
  const std::vector<uint32_t> drawn = Read();

  // The reference: SDL's renderer given the whole picture at the whole quad.
  SDL_Renderer* r = backend_->renderer();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kPicW, kPicH, 32, kPicW * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  ASSERT_NE(t, nullptr);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  const SDL_FRect dst{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
  SDL_RenderCopyF(r, t, nullptr, &dst);
  SDL_RenderFlush(r);
  const std::vector<uint32_t> want = Read();
  SDL_DestroyTexture(t);

  int worst = 0;
  for (size_t i = 0; i < want.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const int d = std::abs(static_cast<int>((drawn[i] >> shift) & 0xFF) - static_cast<int>((want[i] >> shift) & 0xFF));
      if (d > worst) {
        worst = d;
        if (d > 4)
          ADD_FAILURE() << c.name << ": pixel (" << i % kW << ", " << i / kW << ") differs by " << d;
      }
    }
  EXPECT_LE(worst, 4) << c.name << " (the filter rounds in fixed point from each copy's own corner)";
}

INSTANTIATE_TEST_SUITE_P(
    Quads, WindowTrimTest,
    ::testing::Values(TrimCase{"past_every_edge", -31, -22, -31 + 205, -22 + 163},
                      TrimCase{"zoomed_in", -75, -60, -75 + 313, -60 + 248},
                      TrimCase{"past_the_left_only", -40, 5, -40 + 199, 5 + 110},
                      TrimCase{"shrunk_past_the_bottom", 10, 30, 10 + 150, 30 + 119}),
    [](const ::testing::TestParamInfo<TrimCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tt
