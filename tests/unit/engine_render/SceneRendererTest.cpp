/*
 * Draws small scenes through the scene renderer into a target and judges the result by reading
 * single pixels back. A test fills a scene through Load, calls Draw, and compares pixels with
 * Near; some then change the live objects and draw again, so the second picture shows the effect
 * of that change alone. The expected pixels rest on one mapping: a default target has its centre
 * at (50, 50) and 10 pixels per world unit, with world y up and pixel y down. World (3, 3) is
 * therefore pixel (80, 20).
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderer.h"

namespace tt::testing_render {
namespace {

using SceneRendererTest = RenderFixture;

TEST_F(SceneRendererTest, BackgroundColourFillsTheWholeTarget) {
  Load([](Scene&) {}, {0.2f, 0.4f, 0.6f, 1.0f});
  auto& t = Draw(64, 32);
  for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 31}, {63, 31}, {32, 16}})
    EXPECT_TRUE(Near(t.ReadPixel(x, y), {0.2f, 0.4f, 0.6f, 1.0f})) << x << "," << y;
}

// The scene is registered directly instead of through Load, whose scenes come with a camera. The
// 20x20 quad would cover the whole view, so a black centre can't come from a misplaced sprite.
TEST_F(SceneRendererTest, WithoutACameraNothingButBlackIsDrawn) {
  SceneManager::Instance().Register(1, "empty", [](Scene& s) { AddSolid(s, "a", {20, 20}, kRed); });
  SceneManager::Instance().LoadSceneImmediate(1);
  auto& t = Draw();
  EXPECT_TRUE(Near(t.ReadPixel(50, 50), kBlack));
  EXPECT_EQ(renderer_.drawnLastFrame(), 0);
}

TEST_F(SceneRendererTest, SolidSpriteCoversItsWorldRectangle) {
  // 2x2 units at (1, -1): pixels x 60..80, y (top-left origin) 50..70.
  Load([](Scene& s) { AddSolid(s, "a", {2, 2}, kGreen, {2, -1, 0}); });
  // The centre (2, -1) maps to pixel (70, 60) and the quad reaches 10 pixels each way. The probes
  // sit a pixel or more inside or outside the edges, so edge rounding doesn't decide the result.
  auto& t = Draw();
  EXPECT_TRUE(Near(t.ReadPixel(61, 51), kGreen));
  EXPECT_TRUE(Near(t.ReadPixel(78, 68), kGreen));
  EXPECT_TRUE(Near(t.ReadPixel(58, 60), kBlack)) << "left of the quad";
  EXPECT_TRUE(Near(t.ReadPixel(70, 48), kBlack)) << "above the quad";
  EXPECT_TRUE(Near(t.ReadPixel(70, 72), kBlack)) << "below the quad";
}

struct OrderCase {
  int firstOrder, secondOrder;
  Color expectedOnTop;
};

class DrawOrder : public RenderFixture, public ::testing::WithParamInterface<OrderCase> {};

// Both quads have the same size and place, so the centre pixel shows whichever was drawn last.
TEST_P(DrawOrder, LowerSortingOrderDrawsFirstAndTiesKeepCreationOrder) {
  const OrderCase c = GetParam();
  Load([&](Scene& s) {
    AddSolid(s, "first", {4, 4}, kRed, {}, c.firstOrder);
    AddSolid(s, "second", {4, 4}, kBlue, {}, c.secondOrder);
  });
  EXPECT_TRUE(Near(Draw().ReadPixel(50, 50), c.expectedOnTop));
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawOrder,
                         ::testing::Values(OrderCase{0, 0, kBlue},   // tie: the later one on top
                                           OrderCase{1, 0, kRed},    // higher order on top
                                           OrderCase{-5, 3, kBlue},  // negative orders sort too
                                           OrderCase{7, 7, kBlue}));

TEST_F(SceneRendererTest, ColourTintsAndAlphaBlendsOverWhatIsBelow) {
  Load([](Scene& s) {
    AddSolid(s, "under", {4, 4}, kBlue, {}, 0);
    AddSolid(s, "over", {2, 2}, {1, 0, 0, 0.5f}, {}, 1);
    // Stands apart from the other two at pixel (80, 20), so its alpha blends with the black
    // background only: 0.25 * 1 + 0.75 * 0 = 0.25 green.
    AddSolid(s, "alone", {1, 1}, {0, 1, 0, 0.25f}, {3, 3, 0}, 0);
  });
  auto& t = Draw();
  EXPECT_TRUE(Near(t.ReadPixel(50, 50), {0.5f, 0, 0.5f, 1}, 3.0f / 255.0f)) << "half red over blue";
  // Pixel 33 is world x = -1.7, inside the blue quad (pixels 30 to 70) but outside the red one (40
  // to 60).
  EXPECT_TRUE(Near(t.ReadPixel(33, 50), kBlue)) << "blue outside the red";
  EXPECT_TRUE(Near(t.ReadPixel(80, 20), {0, 0.25f, 0, 1}, 3.0f / 255.0f)) << "quarter green over black";
}

TEST_F(SceneRendererTest, DisabledInactiveAndUnloadedRenderersAreNotDrawn) {
  SpriteRenderer* disabled = nullptr;
  GameObject* parent = nullptr;
  Load([&](Scene& s) {
    disabled = AddSolid(s, "disabled", {1, 1}, kRed, {-3, 0, 0});
    parent = s.CreateGameObject("parent");
    SpriteRenderer* child = AddSolid(s, "child", {1, 1}, kRed, {3, 0, 0});
    // The parent stays at the origin with no scaling, so the child is still expected at world (3,
    // 0), pixel (80, 50).
    child->gameObject()->transform().SetParent(&parent->transform());
    AddSolid(s, "visible", {1, 1}, kGreen, {0, 3, 0});
  });
  Scene loose("not loaded", 9);
  AddSolid(loose, "loose", {1, 1}, kRed, {0, -3, 0});
  // The scene is active, which leaves its absence from the SceneManager as the reason its sprite
  // isn't drawn.
  loose.Activate();

  disabled->SetEnabled(false);
  parent->SetActive(false);
  auto& t = Draw();
  EXPECT_TRUE(Near(t.ReadPixel(20, 50), kBlack)) << "disabled renderer";
  EXPECT_TRUE(Near(t.ReadPixel(80, 50), kBlack)) << "child of an inactive parent";
  EXPECT_TRUE(Near(t.ReadPixel(50, 80), kBlack)) << "scene not loaded in the SceneManager";
  EXPECT_TRUE(Near(t.ReadPixel(50, 20), kGreen));
  EXPECT_EQ(renderer_.drawnLastFrame(), 1);

  // Drawing the same places in red after switching both back on proves that the black pixels above
  // came from the flags and not from wrong positions.
  parent->SetActive(true);
  disabled->SetEnabled(true);
  auto& again = Draw();
  EXPECT_TRUE(Near(again.ReadPixel(20, 50), kRed));
  EXPECT_TRUE(Near(again.ReadPixel(80, 50), kRed));
}

TEST_F(SceneRendererTest, WorldTransformRotatesAboutZScalesAndFollowsTheParent) {
  SpriteRenderer* bar = nullptr;
  Load([&](Scene& s) {
    GameObject* parent = s.CreateGameObject("parent");
    parent->transform().localPosition = {1, 0, 0};
    parent->transform().localScale = {2, 2, 1};
    bar = AddSolid(s, "bar", {2, 0.5f}, kRed);  // 2 x 0.5 units, scaled to 4 x 1 by the parent
    // The bar's own position is zero, so it is centred on the parent at x = 1. Doubled in size it
    // covers pixels 40 to 80 across and 45 to 55 down.
    bar->gameObject()->transform().SetParent(&parent->transform());
  });
  auto& flat = Draw();
  EXPECT_TRUE(Near(flat.ReadPixel(42, 50), kRed)) << "scaled bar reaches x = -1 world";
  EXPECT_TRUE(Near(flat.ReadPixel(78, 50), kRed)) << "and x = 3 world";
  EXPECT_TRUE(Near(flat.ReadPixel(60, 40), kBlack)) << "1 unit tall only";

  // Angles are in degrees. The quarter turn swaps the extents: pixels 55 to 65 across and 30 to 70
  // down.
  bar->gameObject()->transform().localEulerAngles = {0, 0, 90};
  auto& turned = Draw();
  EXPECT_TRUE(Near(turned.ReadPixel(60, 32), kRed)) << "now vertical through x = 1";
  EXPECT_TRUE(Near(turned.ReadPixel(60, 68), kRed));
  EXPECT_TRUE(Near(turned.ReadPixel(76, 50), kBlack));

  // Pixel (70, 40) is world (2, 1), one unit right and one up from the bar's centre. A turn in the
  // opposite direction would light (70, 60) instead, so the pair fixes the sign of the angle.
  bar->gameObject()->transform().localEulerAngles = {0, 0, 45};
  auto& diagonal = Draw();
  EXPECT_TRUE(Near(diagonal.ReadPixel(70, 40), kRed)) << "up and to the right (y up)";
  EXPECT_TRUE(Near(diagonal.ReadPixel(70, 60), kBlack));
}

TEST_F(SceneRendererTest, CameraPositionAndSizeMoveAndZoomTheView) {
  Camera* cam = nullptr;
  Load([&](Scene& s) {
    cam = s.FindObjectOfType<Camera>();
    AddSolid(s, "a", {1, 1}, kRed, {2, 0, 0});
  });
  EXPECT_TRUE(Near(Draw().ReadPixel(70, 50), kRed));
  cam->transform().localPosition = {2, 0, -10};
  EXPECT_TRUE(Near(Draw().ReadPixel(50, 50), kRed)) << "centred under the camera";
  cam->orthographicSize = 2.5f;  // 20 pixels per unit: the 1x1 quad spans 40..60
  auto& t = Draw();
  // Pixel 41 is lit only if the zoom took effect: at the former 10 pixels per unit the quad would
  // span just 45 to 55.
  EXPECT_TRUE(Near(t.ReadPixel(41, 41), kRed));
  EXPECT_TRUE(Near(t.ReadPixel(38, 50), kBlack));
}

TEST_F(SceneRendererTest, WideTargetShowsMoreWorldSidewaysWithoutLetterbox) {
  Load([](Scene& s) { AddSolid(s, "a", {1, 1}, kRed, {9, 0, 0}); }, kGreen);
  // 200x100 at size 5: 10 px per unit still, and x = 9 lies at pixel 190.
  auto& t = Draw(200, 100);
  EXPECT_TRUE(Near(t.ReadPixel(190, 50), kRed));
  EXPECT_TRUE(Near(t.ReadPixel(2, 2), kGreen)) << "background to the very edge";
}

TEST_F(SceneRendererTest, ParticlesDrawInTheirColourWithTheSpritesOrder) {
  ParticleSystem* ps = nullptr;
  Load([&](Scene& s) {
    AddSolid(s, "floor", {10, 10}, kBlue, {}, 0);
    ps = s.CreateGameObject("particles")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->sortingOrder = 1;
    ps->startColor = {kGreen, kGreen};
    ps->startSize = 2.0f;
    ps->startSpeed = 0.0f;
    // With no spread and no speed the particle stays at the origin, where its size of 2 covers
    // pixels 40 to 60.
    ps->shapeBox = {0, 0, 0};
    ps->rateOverTime = 100.0f;
  });
  ps->Play();
  // The clock has to move before Update, which takes no time step itself. At 100 particles a
  // second, 1/60 s is worth about 1.67, so exactly one whole particle is expected.
  Time::Advance(1.0f / 60.0f);
  ps->Update();
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_TRUE(Near(Draw().ReadPixel(50, 50), kGreen)) << "drawn over the floor";
  // No further Update is made, so the new order has to apply to the particle already alive.
  ps->sortingOrder = -1;
  EXPECT_TRUE(Near(Draw().ReadPixel(50, 50), kBlue)) << "now under it";
}

}  // namespace
}  // namespace tt::testing_render
