// Where two frames differ, as the window's drawing of only what changed works it out from the two
// frames' draw calls: moved, added, removed and reordered pictures are found, pixels hidden under
// an opaque picture drawn after them are not, and identical frames differ nowhere.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/RetainedFrame.h"
#include "engine/render/Sprite.h"

namespace tt {
namespace {

using render_detail::FrameRecorder;

// Corners run bottom-left, bottom-right, top-right, top-left with y growing downwards: Box(10, 10,
// 20, 20) gives (10, 30), (30, 30), (30, 10), (10, 10). The raster size drops fractions, so
// whole-number sides keep it equal to the drawn size.
ScreenQuad Box(float x, float y, float w, float h) {
  ScreenQuad q;
  q.corners = {Vector2{x, y + h}, Vector2{x + w, y + h}, Vector2{x + w, y}, Vector2{x, y}};
  q.rasterWidth = static_cast<int>(w);
  q.rasterHeight = static_cast<int>(h);
  return q;
}

// Two complete frames given as draw calls, and whether they should differ on screen. The name is
// passed unchanged to gtest as the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct DamageCase {
  const char* name;
  std::function<void(FrameRecorder&)> before, after;
  bool changed;  // anything to draw again
};

class FrameDamageTest : public ::testing::TestWithParam<DamageCase> {};

// The two cover colours differ in alpha alone, so a cover case that swaps one for the other tests
// opacity and nothing else.
const Color kOpaque{0.2f, 0.4f, 0.6f, 1.0f}, kSeeThrough{0.2f, 0.4f, 0.6f, 0.5f}, kDot{1, 0, 0, 1};

TEST_P(FrameDamageTest, FindsWhatChangedOnScreen) {
  const DamageCase& c = GetParam();
  std::string error;
  // The largest box ends at 170, so every box lies wholly inside the 200 x 200 target and its
  // borders play no part in the results.
  auto target = SdlRenderBackend::Offscreen(200, 200, &error);
  ASSERT_TRUE(target) << error;
  // Each frame has its own recorder, begun on the same target before its calls, so the two lists
  // differ only by what the case draws.
  FrameRecorder first, second;
  first.Begin(*target);
  c.before(first);
  second.Begin(*target);
  c.after(second);
  std::vector<PixelRect> damage;
  render_detail::Damage(first.ops(), second.ops(), damage);
  // Only whether there is any damage is checked; the number of rectangles appears just in the
  // failure message.
  EXPECT_EQ(!damage.empty(), c.changed) << c.name << ": " << damage.size() << " rectangles";
}

// All quads have a null sprite, so the cases differ only in place, colour, order and clip. The
// smallest move is one pixel: 10..30 becomes 11..31, which changes columns 10 and 30.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameDamageTest,
    ::testing::Values(
        DamageCase{"same", [](FrameRecorder& r) { r.DrawQuad(nullptr, Box(10, 10, 20, 20), kDot); },
                   [](FrameRecorder& r) { r.DrawQuad(nullptr, Box(10, 10, 20, 20), kDot); }, false},
        DamageCase{"moved", [](FrameRecorder& r) { r.DrawQuad(nullptr, Box(10, 10, 20, 20), kDot); },
                   [](FrameRecorder& r) { r.DrawQuad(nullptr, Box(11, 10, 20, 20), kDot); }, true},
        DamageCase{"recoloured", [](FrameRecorder& r) { r.DrawQuad(nullptr, Box(10, 10, 20, 20), kDot); },
                   [](FrameRecorder& r) { r.DrawQuad(nullptr, Box(10, 10, 20, 20), kOpaque); }, true},
        DamageCase{"added", [](FrameRecorder&) {},
                   [](FrameRecorder& r) { r.DrawQuad(nullptr, Box(10, 10, 20, 20), kDot); }, true},
        DamageCase{"reordered",
                   [](FrameRecorder& r) {
                     // The boxes must overlap for their order to matter: both cover 20..30 on each
                     // axis, and the one drawn last gives that square its colour.
                     r.DrawQuad(nullptr, Box(10, 10, 20, 20), kDot);
                     r.DrawQuad(nullptr, Box(20, 20, 20, 20), kOpaque);
                   },
                   [](FrameRecorder& r) {
                     r.DrawQuad(nullptr, Box(20, 20, 20, 20), kOpaque);
                     r.DrawQuad(nullptr, Box(10, 10, 20, 20), kDot);
                   },
                   true},
        DamageCase{"moved_under_an_opaque_cover",
                   [](FrameRecorder& r) {
                     // Both places of the dot, 50..60 and then 60..70 across, lie inside the
                     // cover's 20..170, which is drawn later and hides them.
                     r.DrawQuad(nullptr, Box(50, 50, 10, 10), kDot);
                     r.DrawQuad(nullptr, Box(20, 20, 150, 150), kOpaque);
                   },
                   [](FrameRecorder& r) {
                     r.DrawQuad(nullptr, Box(60, 55, 10, 10), kDot);
                     r.DrawQuad(nullptr, Box(20, 20, 150, 150), kOpaque);
                   },
                   false},
        DamageCase{"moved_under_a_see_through_cover",
                   [](FrameRecorder& r) {
                     // Same geometry as under the opaque cover, but at alpha 0.5 the dot shows
                     // through at its old and new places.
                     r.DrawQuad(nullptr, Box(50, 50, 10, 10), kDot);
                     r.DrawQuad(nullptr, Box(20, 20, 150, 150), kSeeThrough);
                   },
                   [](FrameRecorder& r) {
                     r.DrawQuad(nullptr, Box(60, 55, 10, 10), kDot);
                     r.DrawQuad(nullptr, Box(20, 20, 150, 150), kSeeThrough);
                   },
                   true},
        DamageCase{"moved_over_an_opaque_cover",
                   [](FrameRecorder& r) {
                     // Here the cover comes first, so it hides nothing of the dot: only pictures
                     // drawn later can hide a change.
                     r.DrawQuad(nullptr, Box(20, 20, 150, 150), kOpaque);
                     r.DrawQuad(nullptr, Box(50, 50, 10, 10), kDot);
                   },
                   [](FrameRecorder& r) {
                     r.DrawQuad(nullptr, Box(20, 20, 150, 150), kOpaque);
                     r.DrawQuad(nullptr, Box(60, 55, 10, 10), kDot);
                   },
                   true},
        DamageCase{"moved_across_a_covers_edge",
                   [](FrameRecorder& r) {
                     // The cover starts at x = 20, so the dot shows 15..20 before and 16..20
                     // after. Column 15 changes in sight, while the change at the dot's right edge
                     // stays hidden.
                     r.DrawQuad(nullptr, Box(15, 50, 10, 10), kDot);
                     r.DrawQuad(nullptr, Box(20, 20, 150, 150), kOpaque);
                   },
                   [](FrameRecorder& r) {
                     r.DrawQuad(nullptr, Box(16, 50, 10, 10), kDot);
                     r.DrawQuad(nullptr, Box(20, 20, 150, 150), kOpaque);
                   },
                   true},
        DamageCase{"clipped_elsewhere",
                   [](FrameRecorder& r) { r.DrawQuad(nullptr, Box(10, 10, 20, 20), kDot); },
                   [](FrameRecorder& r) {
                     // The quad is the same in both frames, but it ends at 30 and the clip starts
                     // at 100, so it vanishes. Comparing quads without their clip would miss this.
                     const PixelRect clip{100, 100, 50, 50};
                     r.SetClipRect(&clip);
                     r.DrawQuad(nullptr, Box(10, 10, 20, 20), kDot);
                     r.SetClipRect(nullptr);
                   },
                   true}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tt
