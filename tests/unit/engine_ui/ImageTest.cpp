/*
 * Checks filled images and the stacking of root canvases by reading back drawn pixels and tapping
 * the screen. Each test builds its scene inside Load, keeps raw pointers to the widgets, then
 * changes them in place and draws again. Points are given with y up, while ReadPixel counts rows
 * from the top, so a probe at height y reads row 960 - y.
 */
#include "tests/unit/engine_ui/UiFixture.h"

namespace tt::testing_ui {
namespace {

using namespace tt::ui;

class ImageTest : public UiFixture {};

// A filled image shows only its share of the rectangle: the probes are the middles of the four
// quadrants of a 200 x 200 image at x 100..300, y 100..300 (screen, y up).
TEST_F(ImageTest, FillsShowTheirShareFromTheirOrigin) {
  struct Case {
    const char* what;
    FillMethod method;
    FillOrigin origin;
    bool clockwise;
    float amount;
    // Whether the middle of each quadrant is expected to be painted. Three quarters clockwise from
    // the top, for example, sweep upper right, lower right and lower left, leaving only the upper
    // left dark.
    bool lowerLeft, lowerRight, upperLeft, upperRight;
  } cases[] = {
      {"horizontal half from the left", FillMethod::Horizontal, FillOrigin::Left, true, 0.5f, true, false, true, false},
      {"horizontal half from the right", FillMethod::Horizontal, FillOrigin::Right, true, 0.5f, false, true, false, true},
      {"vertical half from the bottom", FillMethod::Vertical, FillOrigin::Bottom, true, 0.5f, true, true, false, false},
      {"radial quarter, bottom, clockwise", FillMethod::Radial360, FillOrigin::Bottom, true, 0.25f, true, false, false, false},
      {"radial quarter, bottom, anticlockwise", FillMethod::Radial360, FillOrigin::Bottom, false, 0.25f, false, true, false, false},
      {"radial three quarters from the top", FillMethod::Radial360, FillOrigin::Top, true, 0.75f, true, true, false, true},
      {"radial nothing", FillMethod::Radial360, FillOrigin::Bottom, true, 0.0f, false, false, false, false},
      {"radial whole", FillMethod::Radial360, FillOrigin::Left, true, 1.0f, true, true, true, true},
  };
  Image* image = nullptr;
  Load([&](Scene& s) {
    image = CreateImage(s, PixelCanvas(s)->gameObject(), "fill", {1, 0, 0, 1});
    Place(image->gameObject(), {0, 0}, {100, 100}, {200, 200});
    RectOf(image->gameObject())->SetPivot({0, 0});
    image->type = ImageType::Filled;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    SdlRenderBackend& frame = Draw();
    // The image is pure red, so the red channel alone tells painted from unpainted.
    auto lit = [&](int x, int y) { return frame.ReadPixel(x, 960 - y).r > 0.5f; };
    EXPECT_EQ(lit(150, 150), c.lowerLeft);
    EXPECT_EQ(lit(250, 150), c.lowerRight);
    EXPECT_EQ(lit(150, 250), c.upperLeft);
    EXPECT_EQ(lit(250, 250), c.upperRight);
  }
  // Amounts outside 0..1 are clamped when set: 7 reads back as 1 and -1 as 0.
  image->SetFillAmount(7.0f);
  EXPECT_EQ(image->fillAmount(), 1.0f);
  image->SetFillAmount(-1.0f);
  EXPECT_EQ(image->fillAmount(), 0.0f);
}

// Of two root canvases, the higher sorting order is drawn on top and takes the pointer first.
TEST_F(ImageTest, RootCanvasesBySortingOrder) {
  Button *low = nullptr, *high = nullptr;
  std::string clicks;
  Load([&](Scene& s) {
    CreateEventSystem(s);
    Canvas* a = PixelCanvas(s);
    Canvas* b = PixelCanvas(s);
    // The canvas created first gets the higher order, so merely drawing later canvases on top
    // would fail the test.
    a->sortingOrder = 5;
    b->sortingOrder = 1;
    high = CreateButton(s, a->gameObject(), "high", "", nullptr);
    low = CreateButton(s, b->gameObject(), "low", "", nullptr);
    // Both buttons cover 100..200 on each axis, so the point (150, 150) lies on both and only the
    // order decides.
    for (Button* btn : {high, low}) Place(btn->gameObject(), {0, 0}, {100, 100}, {100, 100});
    high->targetGraphic->color = {0, 0, 1, 1};
    low->targetGraphic->color = {1, 0, 0, 1};
    high->onClick.Add(&clicks, [&] { clicks += "high"; });
    low->onClick.Add(&clicks, [&] { clicks += "low"; });
  });
  Frame();
  EXPECT_TRUE(NearColor(Draw().ReadPixel(150, 810), {0, 0, 1, 1}));
  Tap({150, 150});
  EXPECT_EQ(clicks, "high");
  // Dropping from 5 to 0 puts this canvas below the other one's 1, and the very next draw must
  // show it.
  high->targetGraphic->canvas()->sortingOrder = 0;
  EXPECT_TRUE(NearColor(Draw().ReadPixel(150, 810), {1, 0, 0, 1}));
  clicks.clear();
  Tap({150, 150});
  EXPECT_EQ(clicks, "low");
}

}  // namespace
}  // namespace tt::testing_ui
