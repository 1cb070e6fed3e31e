#include <cmath>

#include "tests/unit/engine_ui/UiFixture.h"

namespace tt::testing_ui {
namespace {

using ui::Rect;
using ui::RectTransform;

void ExpectCorners(const RectTransform* rt, Vector2 lowerLeft, Vector2 upperRight, float tol = 0.01f) {
  Vector2 c[4];
  ASSERT_TRUE(rt->GetScreenCorners(c));
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const Vector2& p : c) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  EXPECT_NEAR(minX, lowerLeft.x, tol);
  EXPECT_NEAR(minY, lowerLeft.y, tol);
  EXPECT_NEAR(maxX, upperRight.x, tol);
  EXPECT_NEAR(maxY, upperRight.y, tol);
}

class LayoutTest : public UiFixture {};

// A root canvas covers the screen at every window size, scaled from the 1080 x 1920 design as the
// designer's match asks.
TEST_F(LayoutTest, CanvasScalesFromTheReferenceResolution) {
  struct Case {
    int w, h;
    float match;
    float scale;
    bool expand = false;  // the reference fits inside the screen, whatever the match
  } cases[] = {
      {540, 960, 0.0f, 0.5f},      {1080, 1920, 0.0f, 1.0f},     {1920, 1080, 0.0f, 1920.0f / 1080.0f},
      {1920, 1080, 1.0f, 0.5625f}, {1920, 1080, 0.5f, 1.0f},     {540, 960, 1.0f, 0.5f},
      {540, 960, 0.0f, 0.5f, true}, {1920, 1080, 0.0f, 0.5625f, true}, {1080, 2400, 1.0f, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match) +
                 (c.expand ? " expand" : ""));
    SceneManager::Instance().Reset();
    SetScreen(c.w, c.h);
    ui::Canvas* canvas = nullptr;
    Load([&](Scene& s) {
      canvas = ui::CreateCanvas(s, "Canvas", {1080, 1920}, c.match);
      if (c.expand) canvas->scaleMode = ui::ScaleMode::Expand;
    });
    canvas->Refresh();
    EXPECT_NEAR(canvas->pixelScale(), c.scale, 1e-4f);
    const RectTransform* root = canvas->rectTransform();
    EXPECT_NEAR(root->size().x * c.scale, static_cast<float>(c.w), 0.01f);
    EXPECT_NEAR(root->size().y * c.scale, static_cast<float>(c.h), 0.01f);
    ExpectCorners(root, {0, 0}, {static_cast<float>(c.w), static_cast<float>(c.h)});
  }
}

// Anchors stretched over the parent with offsets of zero cover it exactly, whatever the parent's
// pivot, scale and turn; this is how a selection mark is fitted to the element it marks.
TEST_F(LayoutTest, ZeroOffsetsCoverTheParentExactly) {
  struct Case {
    Vector2 pivot, position, size;
    float scale, angle;
  } cases[] = {
      {{0.5f, 0.5f}, {100, 200}, {300, 80}, 1.0f, 0.0f},
      {{0.0f, 1.0f}, {-50, 30}, {120, 400}, 2.0f, 0.0f},
      {{0.2f, 0.7f}, {10, -10}, {64, 64}, 0.5f, 30.0f},
  };
  for (const Case& c : cases) {
    SceneManager::Instance().Reset();
    RectTransform *parent = nullptr, *child = nullptr;
    Load([&](Scene& s) {
      ui::Canvas* canvas = PixelCanvas(s);
      GameObject* p = ui::CreateUiObject(s, "parent", canvas->gameObject());
      parent = ui::RectOf(p);
      parent->Set({0.5f, 0.5f}, {0.5f, 0.5f}, c.pivot, c.position, c.size);
      p->transform().localScale = {c.scale, c.scale, 1};
      p->transform().localEulerAngles = {0, 0, c.angle};
      // Start somewhere else entirely, then zero the four edges.
      child = ui::RectOf(ui::CreateUiObject(s, "mark", p));
      child->Set({0.1f, 0.3f}, {0.4f, 0.9f}, {0.0f, 0.0f}, {17, -5}, {33, 21});
    });
    child->SetAnchors({0, 0}, {1, 1});
    child->SetOffsetMin({0, 0});
    child->SetOffsetMax({0, 0});
    EXPECT_EQ(child->size(), parent->size());
    Vector3 pc[4], cc[4];
    parent->GetCanvasCorners(pc);
    child->GetCanvasCorners(cc);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(cc[i].x, pc[i].x, 1e-3f) << "corner " << i;
      EXPECT_NEAR(cc[i].y, pc[i].y, 1e-3f) << "corner " << i;
    }
  }
}

// The bounds on the canvas hold the element as drawn: straight, they are its rectangle; turned a
// quarter, its width and height swap; scaled, they grow with it.
TEST_F(LayoutTest, CanvasBoundsHoldTheElementAsItIsDrawn) {
  struct Case {
    float angle, scale;
    ui::Rect expected;
  };
  const Case cases[] = {
      {0, 1, {100, 200, 80, 40}},
      {90, 1, {120, 180, 40, 80}},
      {0, 2, {60, 180, 160, 80}},
      {45, 1, {140 - 42.426f, 220 - 42.426f, 84.853f, 84.853f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("angle " + std::to_string(c.angle) + " scale " + std::to_string(c.scale));
    RectTransform* r = nullptr;
    Load([&](Scene& s) {
      ui::Canvas* canvas = PixelCanvas(s);
      r = ui::RectOf(ui::CreateUiObject(s, "box", canvas->gameObject()));
      // Centred on (140, 220), 80 x 40.
      r->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, {140, 220}, {80, 40});
      r->transform().localScale = {c.scale, c.scale, 1};
      r->transform().localEulerAngles = {0, 0, c.angle};
    });
    const ui::Rect b = r->CanvasBounds();
    EXPECT_NEAR(b.x, c.expected.x, 1e-2f);
    EXPECT_NEAR(b.y, c.expected.y, 1e-2f);
    EXPECT_NEAR(b.width, c.expected.width, 1e-2f);
    EXPECT_NEAR(b.height, c.expected.height, 1e-2f);
  }
}

// Re-parenting keeps the element where it was on screen, also into a scaled and turned parent, and
// it then moves with its new parent.
TEST_F(LayoutTest, ReparentingKeepsThePlaceOnScreen) {
  RectTransform *a = nullptr, *b = nullptr, *item = nullptr;
  Load([&](Scene& s) {
    ui::Canvas* canvas = PixelCanvas(s);
    a = ui::RectOf(ui::CreateUiObject(s, "a", canvas->gameObject()));
    a->Set({0, 0}, {0, 0}, {0, 0}, {40, 60}, {200, 200});
    b = ui::RectOf(ui::CreateUiObject(s, "b", canvas->gameObject()));
    b->Set({1, 1}, {1, 1}, {1, 1}, {-30, -90}, {100, 300});
    b->transform().localScale = {1.5f, 1.5f, 1};
    b->transform().localEulerAngles = {0, 0, 90};
    item = ui::RectOf(ui::CreateUiObject(s, "item", a->gameObject()));
    item->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 30});
  });
  Vector2 before[4];
  ASSERT_TRUE(item->GetScreenCorners(before));
  item->SetParent(b);
  ASSERT_EQ(item->transform().parent(), &b->transform());
  Vector2 after[4];
  ASSERT_TRUE(item->GetScreenCorners(after));
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(after[i].x, before[i].x, 1e-2f) << "corner " << i;
    EXPECT_NEAR(after[i].y, before[i].y, 1e-2f) << "corner " << i;
  }
  // Now it belongs to b: moving b moves it by as much.
  b->SetAnchoredPosition(b->anchoredPosition() + Vector2{-100, 0});
  Vector2 moved[4];
  ASSERT_TRUE(item->GetScreenCorners(moved));
  EXPECT_NEAR(moved[0].x, before[0].x - 100.0f, 1e-2f);

  // Without keeping the place, the local values stay and the screen place changes.
  const Vector2 anchored = item->anchoredPosition();
  item->SetParent(a, false);
  EXPECT_NEAR(item->anchoredPosition().x, anchored.x, 1e-3f);
  EXPECT_NEAR(item->anchoredPosition().y, anchored.y, 1e-3f);
}

// The anchored position holds when the parent changes size; a position written through the
// Transform (world, as the phone's tabs are moved) becomes the new anchored position.
TEST_F(LayoutTest, AnchoredPositionFollowsParentSizeAndTransformWrites) {
  RectTransform *panel = nullptr, *corner = nullptr;
  Load([&](Scene& s) {
    ui::Canvas* canvas = PixelCanvas(s);
    panel = ui::RectOf(ui::CreateUiObject(s, "panel", canvas->gameObject()));
    panel->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100});
    corner = ui::RectOf(ui::CreateUiObject(s, "corner", panel->gameObject()));
    corner->Set({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {20, 20});
  });
  ExpectCorners(corner, {170, 70}, {190, 90});
  panel->SetSizeDelta({400, 300});
  ExpectCorners(corner, {370, 270}, {390, 290});
  EXPECT_EQ(corner->anchoredPosition(), (Vector2{-10, -10}));

  // The Transform is up to date at once, for code that reads world positions directly.
  EXPECT_NEAR(corner->transform().position().x, 390.0f, 1e-3f);
  panel->SetSizeDelta({300, 300});
  EXPECT_NEAR(corner->transform().position().x, 290.0f, 1e-3f);
  panel->SetSizeDelta({400, 300});

  corner->transform().SetPosition({50, 60, 0});
  EXPECT_NEAR(corner->anchoredPosition().x, 50.0f - 400.0f, 1e-3f);
  EXPECT_NEAR(corner->anchoredPosition().y, 60.0f - 300.0f, 1e-3f);
  ExpectCorners(corner, {30, 40}, {50, 60});
}

// Sibling order is draw order: the later sibling covers the earlier one, and moving it first puts
// it underneath.
TEST_F(LayoutTest, SiblingOrderIsDrawOrder) {
  ui::Image *red = nullptr, *blue = nullptr;
  Load([&](Scene& s) {
    ui::Canvas* canvas = PixelCanvas(s);
    red = ui::CreateImage(s, canvas->gameObject(), "red", {1, 0, 0, 1});
    ui::Place(red->gameObject(), {0, 0}, {100, 100}, {100, 100});
    blue = ui::CreateImage(s, canvas->gameObject(), "blue", {0, 0, 1, 1});
    ui::Place(blue->gameObject(), {0, 0}, {120, 120}, {100, 100});
  });
  // Screen (130, 130) bottom-up is pixel row 960 - 130.
  EXPECT_TRUE(NearColor(Draw().ReadPixel(130, 830), {0, 0, 1, 1}));
  EXPECT_TRUE(NearColor(Draw().ReadPixel(110, 850), {1, 0, 0, 1}));
  blue->transform().SetAsFirstSibling();
  EXPECT_TRUE(NearColor(Draw().ReadPixel(130, 830), {1, 0, 0, 1}));
  // A disabled canvas draws nothing.
  red->canvas()->SetEnabled(false);
  EXPECT_TRUE(NearColor(Draw().ReadPixel(130, 830), {0, 0, 0, 1}));
}

}  // namespace
}  // namespace tt::testing_ui
