#include "tests/unit/engine_ui/UiFixture.h"

namespace tt::testing_ui {
namespace {

using namespace tt::ui;

// A column of buttons a..e linked explicitly downwards and upwards; b is inactive, c is not
// interactable, so moving from a goes straight to d.
class NavigationTest : public UiFixture {
 protected:
  Button* b[5] = {};
  EventSystem* events = nullptr;
  std::string clicks;
  void Build() {
    Load([this](Scene& s) {
      events = CreateEventSystem(s);
      GameObject* canvas = PixelCanvas(s)->gameObject();
      for (int i = 0; i < 5; ++i) {
        const std::string name(1, static_cast<char>('a' + i));
        b[i] = CreateButton(s, canvas, name, "", nullptr);
        Place(b[i]->gameObject(), {0, 0}, {20, 800.0f - 120.0f * static_cast<float>(i)}, {200, 100});
        b[i]->onClick.Add(this, [this, name] { clicks += name; });
        b[i]->navigation.mode = Navigation::Mode::Explicit;
      }
      for (int i = 0; i < 4; ++i) {
        b[i]->navigation.selectOnDown = b[i + 1];
        b[i + 1]->navigation.selectOnUp = b[i];
      }
      b[1]->gameObject()->SetActive(false);
      b[2]->SetInteractable(false);
    });
    Frame();
  }
  const std::string Focused() const {
    GameObject* go = events->currentSelectedGameObject();
    return go ? go->name : "none";
  }
};

TEST_F(NavigationTest, MovesAlongExplicitNeighboursPastInactiveAndNonInteractableOnes) {
  Build();
  struct Case {
    const char* from;
    MoveDirection dir;
    const char* to;
  } cases[] = {
      {"a", MoveDirection::Down, "d"},  // b inactive, c not interactable
      {"d", MoveDirection::Up, "a"},
      {"d", MoveDirection::Down, "e"},
      {"e", MoveDirection::Down, "e"},  // no neighbour: stays
      {"a", MoveDirection::Up, "a"},
      {"a", MoveDirection::Right, "a"},
  };
  for (const Case& c : cases) {
    events->SetSelectedGameObject(b[c.from[0] - 'a']->gameObject());
    events->Navigate(c.dir);
    EXPECT_EQ(Focused(), c.to) << "from " << c.from;
  }
  // Neighbours that only lead back through unusable ones end the search where it began.
  b[4]->navigation.selectOnDown = b[2];
  b[2]->navigation.selectOnDown = b[1];
  b[1]->navigation.selectOnDown = b[4];
  events->SetSelectedGameObject(b[4]->gameObject());
  events->Navigate(MoveDirection::Down);
  EXPECT_EQ(Focused(), "e");
  // Once usable again, they take the focus.
  b[1]->navigation.selectOnDown = b[2];
  b[2]->navigation.selectOnDown = b[3];
  b[2]->SetInteractable(true);
  events->SetSelectedGameObject(b[0]->gameObject());
  events->Navigate(MoveDirection::Down);
  EXPECT_EQ(Focused(), "c");
  // No navigation: no move.
  b[2]->navigation.mode = Navigation::Mode::None;
  events->Navigate(MoveDirection::Up);
  EXPECT_EQ(Focused(), "c");
}

// Automatic navigation goes to the nearest element in the direction that can be seen: a page
// whose nested canvas is switched off (a hidden tab kept below the screen) is passed over.
TEST_F(NavigationTest, AutomaticNavigationSkipsElementsUnderAHiddenCanvas) {
  Button* top = nullptr;
  Button* hidden = nullptr;
  Button* shown = nullptr;
  Canvas* page = nullptr;
  Load([&](Scene& s) {
    events = CreateEventSystem(s);
    GameObject* canvas = PixelCanvas(s)->gameObject();
    top = CreateButton(s, canvas, "top", "", nullptr);
    Place(top->gameObject(), {0, 0}, {20, 800}, {200, 100});
    GameObject* pageObject = CreateUiObject(s, "page", canvas);
    RectOf(pageObject)->Stretch();
    page = pageObject->AddComponent<Canvas>();
    hidden = CreateButton(s, pageObject, "hidden", "", nullptr);
    Place(hidden->gameObject(), {0, 0}, {20, 650}, {200, 100});
    shown = CreateButton(s, canvas, "shown", "", nullptr);
    Place(shown->gameObject(), {0, 0}, {20, 300}, {200, 100});
  });
  Frame();
  struct Case {
    bool pageOn;
    const char* to;
  } cases[] = {{true, "hidden"}, {false, "shown"}};
  for (const Case& c : cases) {
    page->SetEnabled(c.pageOn);
    events->SetSelectedGameObject(top->gameObject());
    events->Navigate(MoveDirection::Down);
    EXPECT_EQ(Focused(), c.to) << (c.pageOn ? "page shown" : "page hidden");
  }
}

TEST_F(NavigationTest, ArrowsPadAndStickMoveAndReturnOrASubmit) {
  Build();
  b[0]->Select();
  Key(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "d");
  Frame([] { Input::FeedButton(GamepadButton::DpadUp, true); });
  Frame([] { Input::FeedButton(GamepadButton::DpadUp, false); });
  EXPECT_EQ(Focused(), "a");
  // The stick moves once per push, not every frame it is held.
  Frame([] { Input::FeedLeftStick({0, -0.9f}); });
  Frame();
  Frame();
  EXPECT_EQ(Focused(), "d");
  Frame([] { Input::FeedLeftStick({0, 0}); });
  Frame([] { Input::FeedLeftStick({0, -0.9f}); });
  EXPECT_EQ(Focused(), "e");
  Frame([] { Input::FeedLeftStick({0, 0}); });

  // Held, a direction moves again after half a second, then ten times a second.
  b[0]->Select();
  for (Button* x : b) x->navigation.mode = Navigation::Mode::Explicit;
  b[1]->gameObject()->SetActive(true);
  b[2]->SetInteractable(true);
  std::vector<std::string> path;
  Frame([] { Input::FeedKey(KeyCode::DownArrow, true); });
  path.push_back(Focused());
  for (int f = 0; f < 42; ++f) {
    Frame();
    if (path.back() != Focused()) path.push_back(Focused());
  }
  Frame([] { Input::FeedKey(KeyCode::DownArrow, false); });
  // Moves at frame 0, at 0.5 s (frame 30), at 0.6 s (frame 36) and at 0.7 s (frame 42).
  EXPECT_EQ(path, (std::vector<std::string>{"b", "c", "d", "e"}));

  Key(KeyCode::Return);
  Frame([] { Input::FeedButton(GamepadButton::FaceRight, true); });
  Frame([] { Input::FeedButton(GamepadButton::FaceRight, false); });
  Frame([] { Input::FeedButton(GamepadButton::FaceBottom, true); });  // B: no submit
  Frame([] { Input::FeedButton(GamepadButton::FaceBottom, false); });
  EXPECT_EQ(clicks, "ee");
  // Nothing focused: keys do nothing.
  events->ClearSelection();
  Key(KeyCode::Return);
  Key(KeyCode::UpArrow);
  EXPECT_EQ(clicks, "ee");
  EXPECT_EQ(Focused(), "none");
}

}  // namespace
}  // namespace tt::testing_ui
