#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/PictureHeader.h"
#include "engine/render/Sprite.h"

// SDL_image 2.6 drops the parsed document when an SVG has no size (the broken file below), a
// 16-byte leak inside the library that the sanitizer build would otherwise report. The library has
// no frame pointers, so the leak's stack only names the loader with the slow unwinder.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:IMG_LoadSizedSVG_RW\n"; }

namespace tt::testing_render {
namespace {

namespace fs = std::filesystem;

class SpriteTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    dir_ = fs::temp_directory_path() / ("tt_sprite_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    RenderFixture::TearDown();
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& content) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }
  // A 4x4 PNG in quadrants: top red, green; bottom blue, white. (SDL's software renderer samples
  // a 2x2 texture wrongly, so the quadrants are two texels wide.)
  std::string WriteQuadPng() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    const int stride = s->pitch / 4;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const bool right = x >= 2, bottom = y >= 2;
        px[y * stride + x] =
            SDL_MapRGBA(s->format, right == bottom ? 255 : 0, right ? 255 : 0, bottom ? 255 : 0, 255);
      }
    const std::string path = (dir_ / "quad.png").string();
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    return path;
  }

  fs::path dir_;
};

// A white disc on transparent, 20x20 document units.
const char* kDisc = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
                    R"(<circle cx="10" cy="10" r="8" fill="#ffffff"/></svg>)";

// Pixels between lit and dark over the whole target, per pixel of the disc's outline. A disc
// rasterised at the size it is drawn has an anti-aliased rim about one pixel wide; one scaled up
// from a smaller raster has a rim as wide as the scale factor.
double RimWidth(const SdlRenderBackend& t, double diameterPixels) {
  int transition = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      const float v = t.ReadPixel(x, y).r;
      if (v > 0.1f && v < 0.9f) ++transition;
    }
  return transition / (3.14159265 * diameterPixels);
}

int LitAcross(const SdlRenderBackend& t, int y) {
  int lit = 0;
  for (int x = 0; x < t.width(); ++x) lit += t.ReadPixel(x, y).r > 0.5f ? 1 : 0;
  return lit;
}

TEST_F(SpriteTest, SvgIsRasterisedAtTheDrawnSizeAndStaysCrisp) {
  std::string error;
  auto disc = Sprite::Load(Write("disc.svg", kDisc), 10.0f, &error);
  ASSERT_TRUE(disc) << error;
  EXPECT_TRUE(disc->isVector());
  EXPECT_EQ(disc->pixelSize(), (Vector2{20, 20}));
  EXPECT_EQ(disc->worldSize(), (Vector2{2, 2}));

  SpriteRenderer* r = nullptr;
  Load([&](Scene& s) {
    r = s.CreateGameObject("disc")->AddComponent<SpriteRenderer>();
    r->sprite = disc;
  });
  // 200x200 at size 5: 20 px per unit, so the disc (16 of 20 document units) is 32 px across, and
  // 128 px at scale 4.
  auto& small = Draw(200, 200);
  EXPECT_NEAR(LitAcross(small, 100), 32, 1);
  EXPECT_LT(RimWidth(small, 32), 1.5);
  EXPECT_EQ(small.rasterisations(), 1);
  Draw(200, 200);
  EXPECT_EQ(small.rasterisations(), 1) << "the same size comes from the cache";

  r->transform().localScale = {4, 4, 1};
  Draw(200, 200);
  EXPECT_EQ(target_->rasterisations(), 1) << "a size held for one frame borrows the nearest raster";
  EXPECT_GT(RimWidth(*target_, 128), 2.5) << "the borrowed raster is visibly soft: the measure sees it";

  for (int i = 0; i < SdlRenderBackend::kSettleFrames; ++i) Draw(200, 200);
  EXPECT_EQ(target_->rasterisations(), 2) << "a size held for a while gets its own raster";
  EXPECT_NEAR(LitAcross(*target_, 100), 128, 2);
  EXPECT_LT(RimWidth(*target_, 128), 1.5) << "crisp at four times the size";

  r->transform().localScale = {1, 1, 1};
  Draw(200, 200);
  EXPECT_EQ(target_->rasterisations(), 2) << "going back finds the first raster still cached";
  EXPECT_LT(RimWidth(*target_, 32), 1.5);

  target_->ForgetAllTextures();  // as after a graphics device reset
  Draw(200, 200);
  EXPECT_EQ(target_->rasterisations(), 3) << "made again on the next draw";
  EXPECT_NEAR(LitAcross(*target_, 100), 32, 1);
}

TEST_F(SpriteTest, SvgDocumentSizeIsTheOneTheRasteriserUses) {
  const char* shape = R"(<rect x="2" y="3" width="30" height="12" fill="#000"/>)";
  const std::string open = R"(<svg xmlns="http://www.w3.org/2000/svg" )";
  const std::string docs[] = {
      open + R"(width="40" height="20">)",
      open + R"(viewBox="0 0 64 32">)",
      open + R"(width="100" viewBox="0 0 50 25">)",
      open + R"(width='12.5mm' height="1in" viewBox="0,0,10,10">)",
      open + R"(height="30pt" width="2cm">)",
      open + R"(width="33.3" height="7.01">)",
      open + R"(width="50%" height="50%" viewBox="0 0 80 60">)",  // left to the rasteriser
      open + R"(>)",                                              // size from the drawing itself
      "<?xml version=\"1.0\"?>\n<!-- a comment -->\n" + open + R"(width="17" height="9">)",
  };
  int n = 0;
  for (const std::string& head : docs) {
    const std::string doc = head + shape + "</svg>";
    const std::string path = Write("doc" + std::to_string(n++) + ".svg", doc);
    SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
    SDL_Surface* reference = IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    ASSERT_NE(reference, nullptr) << doc;
    std::string error;
    auto sprite = Sprite::Load(path, 100.0f, &error);
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->pixelSize(),
              (Vector2{static_cast<float>(reference->w), static_cast<float>(reference->h)}))
        << doc;
    SDL_FreeSurface(reference);
  }
}

TEST_F(SpriteTest, PngLoadsAtItsPixelSizeTheRightWayUpAndMirrors) {
  std::string error;
  auto quad = Sprite::Load(WriteQuadPng(), 2.0f, &error);
  ASSERT_TRUE(quad) << error;
  EXPECT_FALSE(quad->isVector());
  EXPECT_EQ(quad->pixelSize(), (Vector2{4, 4}));
  EXPECT_EQ(quad->worldSize(), (Vector2{2, 2}));

  SpriteRenderer* r = nullptr;
  Load([&](Scene& s) {
    r = s.CreateGameObject("quad")->AddComponent<SpriteRenderer>();
    r->sprite = quad;
  });
  // 2x2 units at 10 px per unit: pixels 40..60 on both axes.
  auto& t = Draw();
  EXPECT_TRUE(Near(t.ReadPixel(41, 41), kRed)) << "top left";
  EXPECT_TRUE(Near(t.ReadPixel(58, 41), kGreen)) << "top right";
  EXPECT_TRUE(Near(t.ReadPixel(41, 58), kBlue)) << "bottom left";
  EXPECT_TRUE(Near(t.ReadPixel(58, 58), {1, 1, 1, 1})) << "bottom right";

  r->flipX = true;
  auto& m = Draw();
  EXPECT_TRUE(Near(m.ReadPixel(41, 41), kGreen));
  EXPECT_TRUE(Near(m.ReadPixel(58, 58), kBlue));

  r->flipX = false;
  r->color = {1, 1, 1, 0.5f};
  EXPECT_TRUE(Near(Draw().ReadPixel(58, 58), {0.5f, 0.5f, 0.5f, 1}, 3.0f / 255.0f)) << "tinted by the colour";
}

TEST_F(SpriteTest, MissingOrBrokenPicturesGiveNullAndNameTheFile) {
  const std::string missing = (dir_ / "no-such-ball.svg").string();
  const std::string text = Write("notes.png", "these are not pixels");
  const std::string broken = Write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"");
  const std::string empty = Write("empty.png", "");
  for (const std::string& path : {missing, text, broken, empty}) {
    std::string error;
    EXPECT_EQ(Sprite::Load(path, 100.0f, &error), nullptr) << path;
    EXPECT_NE(error.find(path), std::string::npos) << "error should name the file: " << error;
  }
  std::string error;
  EXPECT_EQ(Sprite::Load(WriteQuadPng(), 0.0f, &error), nullptr) << "pixels per unit must be positive";
  EXPECT_NE(error.find("quad.png"), std::string::npos);
}

// A picture's size is read from its header and refused past the cap before a pixel is decoded: a
// 30000x30000 cover took gigabytes and crashed the decoder, a 100000x100000 SVG asked for 40 GB.
TEST_F(SpriteTest, PicturesPastTheSizeCapAreRefusedBeforeTheyAreDecoded) {
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  // A PNG whose header claims the size and whose data is not there: only the header can refuse it.
  auto png = [&](uint32_t w, uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\x00\x00\x00", 5) + be32(0) + be32(10) + "IDAT" + std::string(10, 'x');
  };
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x75\x30\x75\x30", 17) +
                           std::string(12, '\0');
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" )";
  // Whole pictures the decoders would draw: only the cap refuses them.
  auto encoded = [&](int w, int h, bool asJpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(s, nullptr);
    if (!s) return std::string();
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    const std::string file = (dir_ / "encoded").string();
    EXPECT_EQ(asJpeg ? IMG_SaveJPG(s, file.c_str(), 80) : IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"cover.png", png(30000, 30000), "30000x30000"},
      {"wide.png", png(65536, 2), "65536x2"},
      {"square.png", png(7000, 7000), "7000x7000"},  // under the side cap, over the pixels
      {"cover.jpg", jpeg, "30000x30000"},
      {"huge.svg", svg + R"(width="100000" height="100000"><rect width="5" height="5"/></svg>)", "100000x100000"},
      {"huge-box.svg", svg + R"(viewBox="0 0 90000 90000"><rect width="5" height="5"/></svg>)", "90000x90000"},
      // No size on the root: the drawing gives it, and the decoder's allocation is refused.
      {"drawn.svg", svg + R"(><rect width="100000" height="100000"/></svg>)", "larger than a picture may be"},
      {"short.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIH", 14), "cut short"},
      {"whole-wide.png", encoded(8193, 2, false), "8193x2"},
      {"whole-wide.jpg", encoded(8193, 2, true), "8193x2"},
      {"whole-wide.svg", svg + R"(width="8193" height="2"><rect width="5" height="2"/></svg>)", "8193x2"},
      // Under the side cap, over the pixels: drawn at 6000x6000 it would take 144 MB.
      {"whole-drawn.svg", svg + R"(><rect width="6000" height="6000"/></svg>)", "larger than a picture may be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(Sprite::Load(Write(c.name, c.bytes), 100.0f, &error), nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
  }
}

// The header reader agrees with the decoders on every format it reads.
TEST_F(SpriteTest, PictureHeadersGiveTheSizeTheDecoderFinds) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
  const std::string png = (dir_ / "p.png").string(), jpg = (dir_ / "p.jpg").string(), bmp = (dir_ / "p.bmp").string();
  ASSERT_EQ(IMG_SavePNG(s, png.c_str()), 0);
  ASSERT_EQ(IMG_SaveJPG(s, jpg.c_str(), 80), 0);
  ASSERT_EQ(SDL_SaveBMP(s, bmp.c_str()), 0);
  SDL_FreeSurface(s);
  const std::pair<std::string, PictureFormat> files[] = {
      {png, PictureFormat::Png}, {jpg, PictureFormat::Jpeg}, {bmp, PictureFormat::Bmp}};
  for (const auto& [path, format] : files) {
    SCOPED_TRACE(path);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const PictureHeader h = ReadPictureHeader(bytes);
    EXPECT_EQ(h.format, format);
    ASSERT_TRUE(h.sizeKnown);
    EXPECT_EQ(h.width, 37);
    EXPECT_EQ(h.height, 23);
    std::string error;
    auto sprite = Sprite::Load(path, 1.0f, &error);
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->pixelSize(), (Vector2{37, 23}));
  }
}

TEST_F(SpriteTest, MissingPictureWithoutErrorStringIsLogged) {
  std::vector<std::string> logged;
  Log::SetSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Error) logged.emplace_back(m);
  });
  const std::string missing = (dir_ / "gone.png").string();
  EXPECT_EQ(Sprite::Load(missing), nullptr);
  Log::SetSink({});
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find(missing), std::string::npos);
}

TEST_F(SpriteTest, ShippedArtLoads) {
  for (const char* name : {"ball", "boy", "girl", "shadow", "table"}) {
    const std::string path = std::string(TT_SOURCE_DIR) + "/assets/art/playfield/" + name + ".svg";
    std::string error;
    auto s = Sprite::Load(path, 100.0f, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_TRUE(s->isVector());
    EXPECT_GT(s->pixelSize().x, 0.0f);
  }
}

}  // namespace
}  // namespace tt::testing_render
