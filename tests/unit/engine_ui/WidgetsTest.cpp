#include <algorithm>

#include "engine/ui/Dropdown.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "tests/unit/engine_ui/UiFixture.h"

namespace tt::testing_ui {
namespace {

using namespace tt::ui;

class WidgetsTest : public UiFixture {
 protected:
  Toggle* toggle = nullptr;
  Slider* slider = nullptr;
  Scrollbar* bar = nullptr;
  Dropdown* dropdown = nullptr;
  GameObject* canvasGo = nullptr;
  std::vector<std::string> events;

  // Widgets at known pixel places on a 540 x 960 pixel canvas.
  void Build() {
    Load([this](Scene& s) {
      CreateEventSystem(s);
      canvasGo = PixelCanvas(s)->gameObject();
      toggle = CreateToggle(s, canvasGo, "toggle", "On", nullptr);
      Place(toggle->gameObject(), {0, 0}, {20, 860}, {300, 80});  // box at x 20..84
      slider = CreateSlider(s, canvasGo, "slider");
      Place(slider->gameObject(), {0, 0}, {20, 760}, {440, 60});  // track x 40..440
      slider->SetRange(0, 10);
      bar = CreateScrollbar(s, canvasGo, "bar", false);
      Place(bar->gameObject(), {0, 0}, {20, 700}, {400, 30});
      dropdown = CreateDropdown(s, canvasGo, "dropdown", nullptr);
      Place(dropdown->gameObject(), {0, 0}, {20, 560}, {400, 80});
      dropdown->itemHeight = 60;
      for (const char* o : {"English", "Deutsch", "Polski", "Norsk", "Cestina", "Turkce", "Korean"})
        dropdown->options.push_back({o, nullptr});
      toggle->onValueChanged.Add(this, [this](bool v) { events.push_back(std::string("toggle ") + (v ? "on" : "off")); });
      slider->onValueChanged.Add(this, [this](float v) { events.push_back("slider " + std::to_string(static_cast<int>(v * 10))); });
      bar->onValueChanged.Add(this, [this](float v) { events.push_back("bar " + std::to_string(static_cast<int>(v * 100))); });
      dropdown->onValueChanged.Add(this, [this](int v) { events.push_back("dropdown " + std::to_string(v)); });
    });
    Frame();
  }
};

// Setting a value from code or by hand notifies only when the value really changes, also when the
// new value is clamped or rounded back onto the old one.
TEST_F(WidgetsTest, ChangeEventsOnlyOnARealChange) {
  Build();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"toggle to its own value", [&] { toggle->SetIsOn(true); }, {}},
      {"toggle off", [&] { toggle->SetIsOn(false); }, {"toggle off"}},
      {"toggle silently", [&] { toggle->SetIsOnWithoutNotify(true); }, {}},
      {"slider to 4", [&] { slider->SetValue(4); }, {"slider 40"}},
      {"slider to 4 again", [&] { slider->SetValue(4); }, {}},
      {"slider past its end", [&] { slider->SetValue(25); }, {"slider 100"}},
      {"slider past its end again", [&] { slider->SetValue(99); }, {}},
      {"slider range keeps the value", [&] { slider->SetRange(0, 20); }, {}},
      {"slider range moves the value", [&] { slider->SetRange(0, 5); }, {"slider 50"}},
      {"slider whole numbers round back", [&] { slider->wholeNumbers = true; slider->SetValue(4.8f); }, {}},
      {"slider silently", [&] { slider->SetValueWithoutNotify(1); }, {}},
      {"scrollbar to 0.5", [&] { bar->SetValue(0.5f); }, {"bar 50"}},
      {"scrollbar clamped to 1", [&] { bar->SetValue(7.0f); }, {"bar 100"}},
      {"scrollbar clamped to 1 again", [&] { bar->SetValue(1.5f); }, {}},
      {"dropdown to 2", [&] { dropdown->SetValue(2); }, {"dropdown 2"}},
      {"dropdown to 2 again", [&] { dropdown->SetValue(2); }, {}},
      {"dropdown beyond the options", [&] { dropdown->SetValue(40); }, {"dropdown 6"}},
      {"dropdown beyond again", [&] { dropdown->SetValue(41); }, {}},
      {"dropdown silently", [&] { dropdown->SetValueWithoutNotify(0); }, {}},
  };
  for (const Case& c : cases) {
    events.clear();
    c.act();
    EXPECT_EQ(events, c.expected) << c.what;
  }
}

TEST_F(WidgetsTest, PointerDrivesToggleSliderAndScrollbar) {
  Build();
  Tap({50, 900});
  Tap({50, 900});
  EXPECT_EQ(events, (std::vector<std::string>{"toggle off", "toggle on"}));
  events.clear();
  // Pressing the slider's track at a quarter of its length, then dragging to the end and beyond.
  Press({140, 790});
  EXPECT_NEAR(slider->value(), 2.5f, 0.01f);
  MoveTo({240, 790});
  MoveTo({260, 790});
  MoveTo({900, 790});
  MoveTo({1000, 790});  // still the end: no event
  Release({1000, 790});
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
  EXPECT_EQ(events.size(), 4u);
  events.clear();
  // The scroll bar's handle follows a drag: a fifth of the bar is the handle.
  bar->SetSize(0.2f);
  Press({60, 715});  // on the handle at the start
  MoveTo({100, 715});
  MoveTo({220, 715});
  Release({220, 715});
  EXPECT_NEAR(bar->value(), 160.0f / 320.0f, 0.01f);
}

// A closed drop-down has the children it was built with; open, one more: "Dropdown List" with a
// "Scrollbar" in it. Choosing an item, pressing beside the list or disabling the drop-down closes it.
TEST_F(WidgetsTest, DropdownListExistsOnlyWhileOpen) {
  Build();
  GameObject* go = dropdown->gameObject();
  const int built = go->transform().childCount();
  const int canvasChildren = canvasGo->transform().childCount();
  EXPECT_EQ(built, 3);
  Tap({200, 600});
  ASSERT_TRUE(dropdown->IsExpanded());
  EXPECT_EQ(go->transform().childCount(), built + 1);
  Transform* list = go->transform().Find("Dropdown List");
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->Find("Scrollbar"), nullptr);
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject()->name, "Item 0: English");

  // The list hangs below the drop-down (y 160..560); the third item is 120..180 below its top.
  Tap({200, 560 - 150});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(go->transform().childCount(), built);
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"dropdown 2"}));
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), go);

  events.clear();
  Tap({200, 600});
  ASSERT_TRUE(dropdown->IsExpanded());
  Tap({500, 900});  // beside the list: the blocker closes it, nothing under it is pressed
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(events, std::vector<std::string>{});
  EXPECT_TRUE(toggle->isOn());

  Tap({200, 600});
  ASSERT_TRUE(dropdown->IsExpanded());
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FALSE(dropdown->IsExpanded());
  Frame();
  EXPECT_EQ(go->transform().childCount(), built);
  EXPECT_EQ(canvasGo->transform().childCount(), canvasChildren);
}

TEST_F(WidgetsTest, DropdownByKeyboard) {
  Build();
  dropdown->Select();
  Key(KeyCode::Return);
  ASSERT_TRUE(dropdown->IsExpanded());
  Key(KeyCode::Escape);  // closes without a choice
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 0);
  dropdown->Select();
  Key(KeyCode::Return);
  ASSERT_TRUE(dropdown->IsExpanded());
  Key(KeyCode::DownArrow);
  Key(KeyCode::DownArrow);
  Key(KeyCode::UpArrow);
  Key(KeyCode::Return);
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 1);
}

// Near the bottom of the screen the list opens upwards, still the drop-down's child.
TEST_F(WidgetsTest, DropdownNearTheBottomOpensUpwards) {
  Build();
  Place(dropdown->gameObject(), {0, 0}, {20, 40}, {400, 80});
  dropdown->Show();
  ASSERT_TRUE(dropdown->IsExpanded());
  Vector2 c[4];
  ASSERT_TRUE(RectOf(dropdown->list())->GetScreenCorners(c));
  const float bottom = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
  const float top = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  EXPECT_NEAR(bottom, 122.0f, 0.5f);  // just above the drop-down's top (120)
  EXPECT_NEAR(top, 522.0f, 0.5f);
  Tap({200, 522 - 90});  // the second item: the items still run down from the list's top
  Frame();
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_FALSE(dropdown->IsExpanded());
}

// The open list is drawn in the caption's font, the one in force (an option may bring its own), is
// as tall as its items where the template would leave empty rows, and a long option shrinks to fit
// its row instead of being cut off.
TEST_F(WidgetsTest, DropdownListFollowsTheCaptionsFontAndFitsItsItems) {
  Build();
  const FontChain* inForce = Font();
  std::string error;
  const FontChain* own = TextEngine::Get().LoadChain(
      {"test.dropdown-own", {std::string(TT_BINARY_DIR) + "/assets/fonts/unifont.otf"}}, &error);
  ASSERT_NE(own, nullptr) << error;
  dropdown->captionText->SetFont(inForce);
  dropdown->itemFont = own;  // what the list was built with: the caption's font wins
  dropdown->itemFontSize = 28;
  dropdown->options = {{"Pixel", nullptr},
                       {"Dyslexia-friendly (not for this script)", nullptr},
                       {"Named in its own font", nullptr, own}};
  dropdown->Show();
  ASSERT_TRUE(dropdown->IsExpanded());
  Frame();
  Draw();
  EXPECT_NEAR(RectOf(dropdown->list())->rect().height, 3 * 60.0f, 0.5f) << "three rows, not the template's 400";
  std::vector<Text*> labels;
  for (int i = 0; i < 3; ++i) {
    Transform* item = dropdown->list()->transform().Find("Viewport")->Find("Content")->GetChild(i);
    ASSERT_NE(item, nullptr);
    labels.push_back(item->Find("Item Label")->gameObject()->GetComponent<Text>());
  }
  EXPECT_EQ(labels[0]->font(), inForce);
  EXPECT_EQ(labels[1]->font(), inForce);
  EXPECT_EQ(labels[2]->font(), own);
  EXPECT_FLOAT_EQ(labels[0]->fontSizeUsed(), 28.0f) << "a short option keeps its size";
  EXPECT_LT(labels[1]->fontSizeUsed(), 28.0f) << "the long one shrinks";
  TextRequest req;
  const std::string longText = labels[1]->text();
  req.utf8 = longText;
  req.font = inForce;
  req.pixelSize = static_cast<int>(labels[1]->fontSizeUsed());
  EXPECT_LE(TextEngine::Get().Measure(req).width, RectOf(labels[1]->gameObject())->rect().width + 0.5f)
      << "and fits its row";
}

class ScrollTest : public UiFixture {
 protected:
  ScrollRect* scroll = nullptr;
  Button* top = nullptr;
  Button* hidden = nullptr;
  std::vector<Vector2> changes;
  // A 530 x 500 viewport (x 0..530, y 100..600 on screen) onto 1000 units of content.
  void Build() {
    Load([this](Scene& s) {
      CreateEventSystem(s);
      GameObject* canvas = PixelCanvas(s)->gameObject();
      scroll = CreateScrollView(s, canvas, "scroll", 1000);
      Place(scroll->gameObject(), {0, 0}, {0, 100}, {560, 500});
      top = CreateButton(s, scroll->content->gameObject(), "top", "", nullptr);
      RectOf(top->gameObject())->Set({0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 100});
      hidden = CreateButton(s, scroll->content->gameObject(), "far", "", nullptr);
      RectOf(hidden->gameObject())->Set({0, 1}, {0, 1}, {0, 1}, {0, -800}, {200, 100});
      scroll->onValueChanged.Add(this, [this](Vector2 p) { changes.push_back(p); });
    });
    Frame();
  }
};

TEST_F(ScrollTest, DragWheelAndScrollbarMoveTheContentWithinItsEnds) {
  Build();
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
  // Dragging up by 100 px shows 100 units further down: a fifth of the 500 hidden.
  Press({300, 300});
  MoveTo({300, 350});
  MoveTo({300, 400});
  Release({300, 400});
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.8f, 1e-3f);
  // The wheel: one step towards the user moves on by the sensitivity.
  scroll->scrollSensitivity = 50;
  Frame([] {
    Input::FeedPointer({300, 300});
    Input::FeedScroll({0, -1});
  });
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.7f, 1e-3f);
  Frame([] { Input::FeedScroll({0, 40}); });  // far past the top: held there
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
  // The scroll bar follows the view and moves it.
  EXPECT_FLOAT_EQ(scroll->verticalScrollbar->value(), 1.0f);
  EXPECT_NEAR(scroll->verticalScrollbar->size(), 0.5f, 1e-3f);
  scroll->verticalScrollbar->SetValue(0.0f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-3f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(scroll->verticalScrollbar->value(), 0.5f, 1e-3f);
  EXPECT_NEAR(scroll->content->anchoredPosition().y, 250.0f, 1e-2f);
  // Each change was reported once, and a frame without a change reports nothing.
  const size_t reported = changes.size();
  Frame();
  Frame();
  EXPECT_EQ(changes.size(), reported);
  EXPECT_NEAR(changes.back().y, 0.5f, 1e-3f);
}

// Content outside the viewport is clipped: neither drawn nor hit; scrolled in, it is both.
TEST_F(ScrollTest, ContentIsClippedToTheViewport) {
  Build();
  top->targetGraphic->color = {1, 0, 0, 1};
  hidden->targetGraphic->color = {0, 1, 0, 1};
  int clicks = 0;
  hidden->onClick.Add(this, [&] { ++clicks; });
  // The far button lies 800..900 below the content's top: under the viewport, over the screen's
  // lowest hundred pixels.
  EXPECT_TRUE(NearColor(Draw().ReadPixel(100, 960 - 50), {0, 0, 0, 1}));
  Tap({100, 50});
  EXPECT_EQ(clicks, 0);
  scroll->SetVerticalNormalizedPosition(0.0f);
  // Now 300..400 below the viewport's top (600): y 200..300 on screen.
  EXPECT_TRUE(NearColor(Draw().ReadPixel(100, 960 - 250), {0, 1, 0, 1}));
  Tap({100, 250});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tt::testing_ui
