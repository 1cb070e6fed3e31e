#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Widgets.h"
#include "tests/unit/engine_ui/UiFixture.h"

namespace tt::testing_ui {
namespace {

using ui::Button;
using ui::EventSystem;

class PointerTest : public UiFixture {
 protected:
  // Two overlapping buttons on a pixel canvas: "back" at x 100..300, "front" (the later sibling)
  // at x 200..400, both y 100..200; a non-raycast label lying over both.
  void Build() {
    Load([this](Scene& s) {
      events = ui::CreateEventSystem(s);
      ui::Canvas* canvas = PixelCanvas(s);
      back = ui::CreateButton(s, canvas->gameObject(), "back", "", nullptr);
      ui::Place(back->gameObject(), {0, 0}, {100, 100}, {200, 100});
      front = ui::CreateButton(s, canvas->gameObject(), "front", "", nullptr);
      ui::Place(front->gameObject(), {0, 0}, {200, 100}, {200, 100});
      ui::Image* label = ui::CreateImage(s, canvas->gameObject(), "overlay", {1, 1, 1, 0.2f});
      label->raycastTarget = false;
      ui::Place(label->gameObject(), {0, 0}, {0, 0}, {540, 300});
      back->onClick.Add(this, [this] { clicks += "back "; });
      front->onClick.Add(this, [this] { clicks += "front "; });
    });
    Frame();
  }
  EventSystem* events = nullptr;
  Button *back = nullptr, *front = nullptr;
  std::string clicks;
};

TEST_F(PointerTest, ClickGoesToTheTopMostElementUnderThePointer) {
  Build();
  struct Case {
    Vector2 at;
    const char* expected;
  } cases[] = {
      {{250, 150}, "front "},  // both under it: the later sibling is on top
      {{150, 150}, "back "},
      {{350, 150}, "front "},
      {{450, 150}, ""},  // only the non-raycast overlay there
  };
  for (const Case& c : cases) {
    clicks.clear();
    Tap(c.at);
    EXPECT_EQ(clicks, c.expected) << "at " << c.at.x << "," << c.at.y;
  }
  // Moving "back" to the end of its siblings puts it on top.
  back->transform().SetAsLastSibling();
  clicks.clear();
  Tap({250, 150});
  EXPECT_EQ(clicks, "back ");
}

TEST_F(PointerTest, ReleaseElsewhereOrNonInteractableGivesNoClick) {
  Build();
  Press({150, 150});
  Release({350, 150});
  Frame();
  EXPECT_EQ(clicks, "");
  front->SetInteractable(false);
  Tap({350, 150});
  EXPECT_EQ(clicks, "");
  // A non-interactable button still covers what lies under it.
  Tap({250, 150});
  EXPECT_EQ(clicks, "");
}

TEST_F(PointerTest, FocusFollowsPressesAndIsLostOnEmptySpace) {
  Build();
  Tap({150, 150});
  EXPECT_EQ(events->currentSelectedGameObject(), back->gameObject());
  Tap({350, 150});
  EXPECT_EQ(events->currentSelectedGameObject(), front->gameObject());
  Tap({450, 600});  // nothing there
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
  events->SetSelectedGameObject(back->gameObject());
  Tap({450, 150});  // the overlay takes no pointer: empty space as well
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

// The state tint: highlighted under a resting mouse, pressed while held, focused after, disabled
// when not interactable; the graphic's own colour is left alone.
TEST_F(PointerTest, StateTintFollowsHoverPressFocusAndInteractable) {
  Build();
  back->targetGraphic->color = {0.5f, 1, 1, 1};
  const ui::ColorBlock& c = back->colors;
  auto tint = [&] { return back->targetGraphic->stateTint; };
  Frame([] { Input::FeedPointer({150, 150}); });
  EXPECT_EQ(events->hoveredGameObject(), back->gameObject());
  EXPECT_EQ(tint(), c.highlightedColor);
  Frame([] { Input::FeedTouch({0, {150, 150}, TouchPhase::Began}); });
  EXPECT_EQ(tint(), c.pressedColor);
  Release({150, 150});
  EXPECT_EQ(tint(), c.selectedColor);
  events->ClearSelection();
  Frame([] { Input::FeedPointer({450, 600}); });
  EXPECT_EQ(events->hoveredGameObject(), nullptr);
  EXPECT_EQ(tint(), c.normalColor);
  back->SetInteractable(false);
  Frame();
  EXPECT_EQ(tint(), c.disabledColor);
  EXPECT_EQ(back->targetGraphic->color, (Color{0.5f, 1, 1, 1}));
}

// The playfield asks whether a press went to the interface, so a tap on a button is no hit; a
// finger held from such a press stays the interface's.
TEST_F(PointerTest, PressTakenByUiOnlyForPressesOnElements) {
  Build();
  Press({250, 150});
  EXPECT_TRUE(EventSystem::PressTakenByUi(0));
  Frame();  // still held
  EXPECT_TRUE(EventSystem::PressTakenByUi(0));
  Release({250, 150});
  EXPECT_TRUE(EventSystem::PressTakenByUi(0));
  Frame();
  EXPECT_FALSE(EventSystem::PressTakenByUi(0));
  Press({450, 600});
  EXPECT_FALSE(EventSystem::PressTakenByUi(0));
  Release({450, 600});
  // A second finger on a button, the first on the playfield.
  Frame([] {
    Input::FeedTouch({0, {450, 600}, TouchPhase::Began});
    Input::FeedTouch({1, {150, 150}, TouchPhase::Began});
  });
  EXPECT_FALSE(EventSystem::PressTakenByUi(0));
  EXPECT_TRUE(EventSystem::PressTakenByUi(1));
}

// Game components take pointer events beside the widgets on the same object: a watcher on a slider
// hears the release the slider also gets, and a plain picture's handler hears press and release.
struct Watcher : Component, ui::PointerHandler {
  std::string* log = nullptr;
  uint32_t pointerEvents() const override { return Down | Up; }
  void OnPointerDown(ui::PointerEventData& d) override { *log += "down@" + std::to_string(static_cast<int>(d.position.x)) + " "; }
  void OnPointerUp(ui::PointerEventData& d) override { *log += "up@" + std::to_string(static_cast<int>(d.position.x)) + " "; }
};

TEST_F(PointerTest, EveryHandlerOnTheObjectHearsTheEvent) {
  std::string log;
  ui::Slider* slider = nullptr;
  Load([&](Scene& s) {
    ui::CreateEventSystem(s);
    ui::Canvas* canvas = PixelCanvas(s);
    slider = ui::CreateSlider(s, canvas->gameObject(), "slider");
    ui::Place(slider->gameObject(), {0, 0}, {0, 0}, {440, 60});
    slider->gameObject()->AddComponent<Watcher>()->log = &log;
    ui::Image* wallpaper = ui::CreateImage(s, canvas->gameObject(), "wallpaper", {1, 1, 1, 1});
    ui::Place(wallpaper->gameObject(), {0, 0}, {0, 300}, {540, 300});
    wallpaper->gameObject()->AddComponent<Watcher>()->log = &log;
  });
  Frame();
  Press({220, 30});
  MoveTo({330, 30});
  Release({330, 30});
  EXPECT_NEAR(slider->value(), 310.0f / 400.0f, 0.01f);  // the track is x 20..420
  Press({100, 400});
  Release({150, 400});
  EXPECT_EQ(log, "down@220 up@330 down@100 up@150 ");
}

// A render-texture canvas shown on a scaled and turned sprite: the pointer reaches the element
// under it through the sprite's quad.
TEST_F(PointerTest, PointerOnATurnedAndScaledRenderTextureCanvas) {
  Button *left = nullptr, *right = nullptr;
  SpriteRenderer* screen = nullptr;
  std::string hits;
  SetScreen(500, 500);
  Load([&](Scene& s) {
    s.CreateGameObject("camera")->AddComponent<Camera>()->orthographicSize = 5.0f;  // 50 px a unit
    ui::CreateEventSystem(s);
    GameObject* phone = s.CreateGameObject("phone");
    phone->transform().localScale = {2.0f, 2.0f, 1.0f};
    phone->transform().localEulerAngles = {0, 0, 90};  // turned a quarter anticlockwise
    screen = phone->AddComponent<SpriteRenderer>();
    ui::Canvas* canvas = ui::CreateCanvas(s, "PhoneCanvas", {200, 100}, 0.0f);
    canvas->renderMode = ui::RenderMode::RenderTexture;
    canvas->textureWidth = 200;
    canvas->textureHeight = 100;
    canvas->pixelsPerUnit = 100.0f;  // 2 x 1 units, 4 x 2 after the scale
    canvas->targetRenderer = screen;
    left = ui::CreateButton(s, canvas->gameObject(), "left", "", nullptr);
    ui::Place(left->gameObject(), {0, 0}, {0, 0}, {100, 100});
    right = ui::CreateButton(s, canvas->gameObject(), "right", "", nullptr);
    ui::Place(right->gameObject(), {0, 0}, {100, 0}, {100, 100});
    left->onClick.Add(&hits, [&] { hits += "L"; });
    right->onClick.Add(&hits, [&] { hits += "R"; });
  });
  Frame();
  ASSERT_NE(screen->sprite, nullptr);
  // Turned a quarter, the texture's left half lies below the middle of the screen, its right half
  // above; the quad spans 2 units (100 px) across and 4 units (200 px) up from the centre (250, 250).
  Tap({250, 200});
  Tap({250, 300});
  Tap({250, 460});  // beyond the quad's top end
  Tap({320, 250});  // beside it
  EXPECT_EQ(hits, "LR");
  // Pixels: the canvas is drawn into its texture and the texture onto the screen.
  left->targetGraphic->color = {1, 0, 0, 1};
  right->targetGraphic->color = {0, 0, 1, 1};
  SdlRenderBackend& frame = Draw();
  EXPECT_TRUE(NearColor(frame.ReadPixel(250, 300), {1, 0, 0, 1}));  // y down: below the centre
  EXPECT_TRUE(NearColor(frame.ReadPixel(250, 200), {0, 0, 1, 1}));
}

}  // namespace
}  // namespace tt::testing_ui
