// Big pictures are rasterised in bands on several threads; the bands must put together the very
// picture the rasteriser draws in one go (shapes, strokes and gradients that cross band edges
// included), and pictures written in a form that cannot be cut are drawn whole.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteData.h"

namespace tt {
namespace {

std::string Document(const std::string& root) {
  return "<?xml version='1.0'?>\n<svg xmlns='http://www.w3.org/2000/svg' " + root +
         ">\n<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'>"
         "<stop offset='0' stop-color='#203080'/><stop offset='1' stop-color='#f0a030'/></linearGradient></defs>"
         "<rect x='0' y='0' width='1200' height='1000' fill='url(#g)'/>"
         "<polygon points='30,20 1150,480 90,990' fill='#40c070' fill-opacity='0.7'/>"
         "<circle cx='600' cy='500' r='333' fill='none' stroke='#ffffff' stroke-width='17'/>"
         "<path d='M 100 250.3 C 400 -50, 800 1050, 1100 749.7' fill='none' stroke='#102010' stroke-width='5'/>"
         "</svg>\n";
}

SDL_Surface* Whole(const std::string& doc, int width) {
  SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, 0);
  SDL_RWclose(rw);
  return s;
}

struct BandCase {
  const char* name;
  const char* root;
  int width;  // asked for
  bool cut;   // drawn in bands (else whole)
};

class BandedRasterTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandedRasterTest, BandsPutTogetherTheWholePicture) {
  const BandCase& c = GetParam();
  const std::string doc = Document(c.root);
  const std::string path = ::testing::TempDir() + "/tt_banded_" + c.name + ".svg";
  std::ofstream(path) << doc;
  std::string error;
  auto sprite = Sprite::Load(path, 100.0f, &error);
  ASSERT_TRUE(sprite) << error;
  SDL_Surface* cut = render_detail::RasteriseInBands(doc, c.width);
  EXPECT_EQ(cut != nullptr, c.cut) << c.name;
  if (cut) SDL_FreeSurface(cut);
  SDL_Surface* banded = sprite->data()->Rasterise(c.width, 1);
  SDL_Surface* whole = Whole(doc, c.width);
  ASSERT_TRUE(banded);
  ASSERT_TRUE(whole);
  ASSERT_EQ(banded->w, whole->w);
  ASSERT_EQ(banded->h, whole->h);
  ASSERT_EQ(banded->format->format, whole->format->format);
  // The rasteriser walks each edge down from where its drawing starts, in fixed point, so a long
  // slanted edge may land a fraction of a pixel apart in a lower band: its anti-aliasing differs
  // there and nowhere else. A band out of place or a seam would differ along whole rows.
  long differing = 0;
  int worstRow = 0;
  for (int y = 0; y < whole->h; ++y) {
    const auto* a = static_cast<const uint8_t*>(banded->pixels) + static_cast<ptrdiff_t>(y) * banded->pitch;
    const auto* b = static_cast<const uint8_t*>(whole->pixels) + static_cast<ptrdiff_t>(y) * whole->pitch;
    int row = 0;
    for (int x = 0; x < whole->w; ++x) {
      int d = 0;
      for (int ch = 0; ch < 4; ++ch) d = std::max(d, std::abs(static_cast<int>(a[x * 4 + ch]) - b[x * 4 + ch]));
      if (d > 8) ++row;
    }
    differing += row;
    worstRow = std::max(worstRow, row);
  }
  const long pixels = static_cast<long>(whole->w) * whole->h;
  SDL_FreeSurface(banded);
  SDL_FreeSurface(whole);
  EXPECT_LE(differing, pixels / 200) << c.name << ": " << differing << " of " << pixels << " pixels differ";
  EXPECT_LE(worstRow, 12) << c.name << ": a row differs in " << worstRow << " pixels";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BandedRasterTest,
    ::testing::Values(BandCase{"plain", "width='1200' height='1000' viewBox='0 0 1200 1000'", 1330, true},
                      BandCase{"shrunk", "width='1200' height='1000' viewBox='0 0 1200 1000'", 1153, true},
                      BandCase{"moved_view", "width='1200' height='1000' viewBox='-40 25 1200 1000'", 1400, true},
                      BandCase{"no_size_given", "viewBox='0 0 1200 1000'", 1201, false},
                      BandCase{"size_in_units", "width='1200px' height='1000px' viewBox='0 0 1200 1000'", 1300, false},
                      BandCase{"own_aspect", "width='1200' height='1000' viewBox='0 0 600 1000' "
                                             "preserveAspectRatio='xMinYMin slice'", 1300, false},
                      BandCase{"small", "width='1200' height='1000' viewBox='0 0 1200 1000'", 300, false}),
    [](const ::testing::TestParamInfo<BandCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tt
