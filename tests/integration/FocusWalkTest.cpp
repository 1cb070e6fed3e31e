// The phone walked with the arrow keys alone (and with the console's d-pad): on every tab and every
// settings page each control the player can see and use is reached, the focused control is always
// on screen and inside the shown tab, and Escape or B leaves every list the focus went into.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SceneHarness.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "game/content/TextIds.h"
#include "game/phone/music/MusicPlayerPanels.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/TrackRowPool.h"
#include "game/phone/music/TrackInfo.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/platform/NintendoInput.h"
#include "game/settings/LangScrollbar.h"
#include "game/settings/LanguageSettings.h"
#include "game/settings/SettingsTabsManager.h"

namespace tt {
namespace {

using game::EnumMobileTabs;
using game::EnumPlatform;
using ui::MoveDirection;

constexpr MoveDirection kDirections[] = {MoveDirection::Left, MoveDirection::Right, MoveDirection::Up,
                                         MoveDirection::Down};
const char* Name(MoveDirection d) {
  switch (d) {
    case MoveDirection::Left: return "Left";
    case MoveDirection::Right: return "Right";
    case MoveDirection::Up: return "Up";
    case MoveDirection::Down: return "Down";
  }
  return "?";
}

struct Box {
  float x0, y0, x1, y1;
  bool Holds(Vector2 p) const { return p.x >= x0 - 0.5f && p.x <= x1 + 0.5f && p.y >= y0 - 0.5f && p.y <= y1 + 0.5f; }
};
Box CanvasBox(const ui::RectTransform& r) {
  const ui::Rect b = r.CanvasBounds();
  return {b.x, b.y, b.xMax(), b.yMax()};
}

// Whether the player sees the element: its canvas is drawn and its centre lies inside every clip
// above it (a scroll view's viewport) and inside its root canvas (the phone's screen).
bool OnScreen(const GameObject* go) {
  const auto* rt = go ? go->GetComponent<ui::RectTransform>() : nullptr;
  if (!rt || !go->activeInHierarchy()) return false;
  if (const ui::Canvas* canvas = rt->canvas(); canvas && !canvas->isDrawn()) return false;
  const Box self = CanvasBox(*rt);
  const Vector2 centre{(self.x0 + self.x1) * 0.5f, (self.y0 + self.y1) * 0.5f};
  const ui::Canvas* root = rt->rootCanvas();
  for (const Transform* t = go->transform().parent(); t; t = t->parent()) {
    const GameObject* node = t->gameObject();
    const auto* r = node->GetComponent<ui::RectTransform>();
    if (!r) continue;
    const bool clips = node->GetComponent<ui::RectMask>() || (root && node == root->gameObject());
    if (clips && !CanvasBox(*r).Holds(centre)) return false;
  }
  return true;
}

// The screens walked: a tab, or one page of the settings.
struct Screen {
  const char* name;
  EnumMobileTabs tab;
  int settingsPage = -1;
};

struct WalkCase {
  EnumPlatform platform;
  Screen screen;
  game::EnumLanguages language = game::EnumLanguages::English;  // the saved choice
  int width = 0, height = 0;  // the window; 0: the harness's portrait one
};
void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << (c.platform == EnumPlatform::Switch ? "console " : "phone ") << c.screen.name;
  if (c.width > 0) *os << " " << c.width << "x" << c.height;
}

std::string CaseName(const ::testing::TestParamInfo<WalkCase>& info) {
  std::string name = std::string(info.param.platform == EnumPlatform::Switch ? "Switch_" : "Mobile_") + info.param.screen.name;
  if (info.param.width > 0) name += "_" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
  return name;
}

class FocusWalk : public ::testing::TestWithParam<WalkCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(main_.Start({.track = nullptr,
                             .launchOnStart = false,
                             .platform = GetParam().platform,
                             .seed = 3,
                             .scratchData = "tt-focus-walk",
                             .saveRecord = Record(),
                             .screenWidth = GetParam().width,
                             .screenHeight = GetParam().height}))
        << main_.error();
    scene_ = main_.scene();
    if (GetParam().language != game::EnumLanguages::English) {
      // A first start takes the system's language: the player's choice is in a save file, read by
      // the scene built again over it.
      game::SaveData record = Record();
      ASSERT_TRUE(game::SerializationManager::Save(std::string(game::kSaveFileName), record));
      scene_ = SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene);
      ASSERT_NE(scene_, nullptr);
    }
    Frames(180);  // the phone has opened
    tabs_ = scene_->FindObjectOfType<game::SwitchTabs>();
    ASSERT_NE(tabs_, nullptr);
    pool_ = scene_->FindObjectOfType<game::TrackRowPool>();
  }
  void TearDown() override { main_.Stop(); }
  static game::SaveData Record() {
    game::SaveData record = testing_scene::SaveWithStagesOpen(16);
    record.language = static_cast<int32_t>(GetParam().language);
    record.LanguageWasChanged(true);
    return record;
  }

  // One engine frame, the console's buttons read first as the game's host does.
  static void Step() {
    game::NintendoInput::Poll();
    RunEngineFrame(1.0f / 60.0f);
  }
  bool Console() const { return GetParam().platform == EnumPlatform::Switch; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      Step();
    }
  }
  // One press and release, on the keyboard or on the console's d-pad.
  void Press(MoveDirection d) {
    static constexpr KeyCode keys[] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow};
    static constexpr GamepadButton pad[] = {GamepadButton::DpadLeft, GamepadButton::DpadRight, GamepadButton::DpadUp,
                                            GamepadButton::DpadDown};
    const auto i = static_cast<size_t>(d);
    for (const bool down : {true, false}) {
      Input::BeginFrame();
      if (Console())
        Input::FeedButton(pad[i], down);
      else
        Input::FeedKey(keys[i], down);
      Step();
    }
  }
  void PressKey(KeyCode key) {
    for (const bool down : {true, false}) {
      Input::BeginFrame();
      Input::FeedKey(key, down);
      Step();
    }
  }
  void PressButton(GamepadButton button) {
    for (const bool down : {true, false}) {
      Input::BeginFrame();
      Input::FeedButton(button, down);
      Step();
    }
  }
  // Return on the keyboard, A on the console.
  void Submit() { Console() ? PressButton(GamepadButton::FaceRight) : PressKey(KeyCode::Return); }
  // Escape on the keyboard, B on the console.
  void Back() { Console() ? PressButton(GamepadButton::FaceBottom) : PressKey(KeyCode::Escape); }

  static GameObject* Focused() {
    ui::EventSystem* events = ui::EventSystem::current();
    return events ? events->currentSelectedGameObject() : nullptr;
  }

  bool InShownTab(const GameObject* go) const {
    if (!go) return false;
    for (const Transform* t = &go->transform(); t; t = t->parent())
      for (size_t i = 0; i < tabs_->tabsRect.size(); ++i)
        if (tabs_->tabsRect[i] && tabs_->tabsRect[i]->gameObject() == t->gameObject())
          return tabs_->tabs[i] && tabs_->tabs[i]->tab == tabs_->ActiveTab();
    return false;
  }

  // The controls of the shown tab the player sees and can use now.
  std::set<GameObject*> Visible() const {
    std::set<GameObject*> out;
    for (ui::Selectable* s : ui::Selectable::all()) {
      if (!s->IsActive() || !s->IsInteractable() || s->navigation.mode == ui::Navigation::Mode::None) continue;
      GameObject* go = s->gameObject();
      if (InShownTab(go) && OnScreen(go)) out.insert(go);
    }
    return out;
  }

  // The screen as the player opens it: the tab from the home screen, then for a settings page its
  // button along the top with the arrows and Return.
  void Enter() {
    const Screen& s = GetParam().screen;
    tabs_->SwitchToTab(EnumMobileTabs::HomeScreen);
    Frames(2);
    tabs_->SwitchToTab(s.tab);
    // Every walk starts where a fresh phone shows the lists: at their tops.
    for (const auto& go : scene_->objects())
      if (auto* scroll = go->GetComponent<ui::ScrollRect>()) scroll->SetVerticalNormalizedPosition(1.0f);
    Frames(3);
    if (s.settingsPage < 0) return;
    for (int i = 0; i < s.settingsPage; ++i) Press(MoveDirection::Right);
    Submit();
    Frames(2);
  }

  // A focused place: the object, and for a pooled track row the list position it shows.
  using Place = std::pair<GameObject*, int>;
  Place Here() const {
    GameObject* go = Focused();
    return {go, pool_ ? pool_->PositionOf(go) : -1};
  }
  static std::string Describe(const Place& p) {
    std::string s = p.first ? p.first->name : std::string("nothing");
    if (p.second >= 0) s += " (list position " + std::to_string(p.second) + ")";
    return s;
  }
  static std::string PathText(const std::vector<MoveDirection>& path) {
    std::string s;
    for (MoveDirection d : path) s += std::string(s.empty() ? "" : " ") + Name(d);
    return s.empty() ? "(none)" : s;
  }

  // Every place the arrows reach from the screen's entry. Each place is walked to again from the
  // entry by its own presses, so all that is seen is what keys alone do.
  std::map<Place, std::vector<MoveDirection>> Walk(std::vector<std::string>& faults) {
    std::map<Place, std::vector<MoveDirection>> paths;
    std::deque<Place> queue;
    Enter();
    const Place start = Here();
    paths[start] = {};
    queue.push_back(start);
    auto check = [&](const Place& p, const std::vector<MoveDirection>& path) {
      if (!p.first) {
        faults.push_back("no focus after " + PathText(path));
        return false;
      }
      if (!InShownTab(p.first)) faults.push_back(Describe(p) + " outside the shown tab after " + PathText(path));
      else if (!OnScreen(p.first)) faults.push_back(Describe(p) + " focused off screen after " + PathText(path));
      return true;
    };
    check(start, {});
    while (!queue.empty() && paths.size() < 400) {
      const Place from = queue.front();
      queue.pop_front();
      for (MoveDirection d : kDirections) {
        std::vector<MoveDirection> path = paths[from];
        Enter();
        for (MoveDirection step : path) Press(step);
        Press(d);
        path.push_back(d);
        const Place to = Here();
        if (paths.count(to)) continue;
        if (!check(to, path)) continue;
        paths[to] = path;
        if (InShownTab(to.first)) queue.push_back(to);
      }
    }
    return paths;
  }

  testing_scene::MainSceneHarness main_;
  Scene* scene_ = nullptr;
  game::SwitchTabs* tabs_ = nullptr;
  game::TrackRowPool* pool_ = nullptr;
};

TEST_P(FocusWalk, EveryShownControlIsReachedAndTheFocusStaysOnScreen) {
  Enter();
  const std::set<GameObject*> visible = Visible();
  ASSERT_FALSE(visible.empty()) << "the screen shows controls";
  std::vector<std::string> faults;
  const auto paths = Walk(faults);
  std::set<GameObject*> reached;
  std::set<int> positions;
  for (const auto& [place, path] : paths) {
    reached.insert(place.first);
    if (place.second >= 0) positions.insert(place.second);
  }
  for (GameObject* go : visible)
    if (!reached.count(go)) faults.push_back(go->name + " is shown but no arrow reaches it");
  if (GetParam().screen.tab == EnumMobileTabs::MusicPlayer && pool_) {
    const int n = pool_->songsTabManager->TracklistLength();
    for (int p = 0; p < n; ++p)
      if (!positions.count(p)) faults.push_back("list position " + std::to_string(p) + " is never focused");
  }
  std::ostringstream all;
  for (const std::string& f : faults) all << "\n  " << f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << all.str();
}

const Screen kScreens[] = {
    {"Home", EnumMobileTabs::HomeScreen},
    {"MusicPlayer", EnumMobileTabs::MusicPlayer},
    {"LevelChoose", EnumMobileTabs::LevelChoose},
    {"SettingsSound", EnumMobileTabs::Settings, 0},
    {"SettingsGame", EnumMobileTabs::Settings, 1},
    {"SettingsLanguage", EnumMobileTabs::Settings, 2},
    {"Info", EnumMobileTabs::InfoScreen},
    {"Messages", EnumMobileTabs::MessagesScreen},
    {"Chat", EnumMobileTabs::ChatScreen},
    {"Wallpapers", EnumMobileTabs::BGChoose},
    {"WinScreen", EnumMobileTabs::WinScreen},
};

std::vector<WalkCase> AllCases() {
  std::vector<WalkCase> out;
  for (EnumPlatform p : {EnumPlatform::Mobile, EnumPlatform::Switch})
    for (const Screen& s : kScreens) out.push_back({p, s});
  // A landscape window lays the phone out another way.
  for (const Screen& s : kScreens) out.push_back({EnumPlatform::Mobile, s, game::EnumLanguages::English, 1920, 1080});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Phone, FocusWalk, ::testing::ValuesIn(AllCases()), CaseName);

// In the music player: Up from Home lands on a row the player sees, and Return previews that row;
// Left and Right leave the list sideways, and Escape (B on the console) leaves it too.
class MusicListKeys : public FocusWalk {};

TEST_P(MusicListKeys, UpFromHomeFocusesAShownRowAndEveryWayOutLeavesTheList) {
  ASSERT_NE(pool_, nullptr);
  auto* panel = scene_->FindObjectOfType<game::PanelButtonMusicPlayer>();
  auto* phoneAudio = scene_->FindObjectOfType<game::MobileAudio>();
  ASSERT_NE(phoneAudio, nullptr);
  auto inList = [&] { return pool_->PositionOf(Focused()) >= 0; };
  auto goIn = [&] {
    Enter();
    ASSERT_EQ(Focused()->name, "Home Button");
    Press(MoveDirection::Up);
    ASSERT_TRUE(inList()) << Focused()->name;
    ASSERT_TRUE(OnScreen(Focused())) << Describe(Here()) << " is not shown";
    if (panel) {
      EXPECT_TRUE(panel->isInPlaylist) << "a row reached by the arrows is inside the list";
    }
  };
  ASSERT_NO_FATAL_FAILURE(goIn());
  game::TrackInfo* row = pool_->EntryOf(Focused());
  Submit();
  Frames(2);
  EXPECT_EQ(phoneAudio->audioSource->clip, row->clip) << "Return previews the row the focus is on";
  EXPECT_TRUE(phoneAudio->audioSource->isPlaying());

  struct Way {
    const char* name;
    std::function<void()> press;
    const char* lands;  // the focused control after it
  };
  const bool console = Console();
  const Way ways[] = {
      {"Left", [&] { Press(MoveDirection::Left); }, console ? "Panel Button" : "Sort Button"},
      {"Right", [&] { Press(MoveDirection::Right); }, console ? "Panel Button" : "Direction Button"},
      {console ? "B" : "Escape", [&] { Back(); }, console ? "Panel Button" : "Sort Button"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_NO_FATAL_FAILURE(goIn());
    way.press();
    Frames(2);
    EXPECT_FALSE(inList()) << "still on " << Describe(Here());
    EXPECT_EQ(Focused() ? Focused()->name : "nothing", way.lands);
    EXPECT_EQ(tabs_->ActiveTab(), EnumMobileTabs::MusicPlayer);
    if (panel) {
      EXPECT_FALSE(panel->isInPlaylist);
    }
  }
  // The sort keys' panel is a list too: opened from its key, walked into, and closed by the same key.
  Enter();
  Press(MoveDirection::Up);
  Press(MoveDirection::Left);
  if (panel) Press(MoveDirection::Left);
  ASSERT_EQ(Focused()->name, "Sort Button");
  Submit();
  Press(MoveDirection::Down);
  EXPECT_EQ(Focused()->name, game::text_ids::kSortNames[0]);
  EXPECT_TRUE(OnScreen(Focused()));
  Back();
  EXPECT_EQ(Focused()->name, "Sort Button");
  EXPECT_EQ(tabs_->ActiveTab(), EnumMobileTabs::MusicPlayer);
  Press(MoveDirection::Down);
  EXPECT_NE(Focused()->name, game::text_ids::kSortNames[0]) << "the closed panel's keys are out of reach";

  if (!panel) return;
  // The console's Playlist button takes the focus to the top row, and B brings it back.
  Enter();
  Press(MoveDirection::Up);
  Press(MoveDirection::Left);
  ASSERT_EQ(Focused()->name, "Panel Button");
  Submit();
  EXPECT_EQ(pool_->PositionOf(Focused()), 0);
  EXPECT_TRUE(OnScreen(Focused()));
  Back();
  EXPECT_EQ(Focused()->name, "Panel Button");
}

INSTANTIATE_TEST_SUITE_P(Phone, MusicListKeys,
                         ::testing::Values(WalkCase{EnumPlatform::Mobile, kScreens[1]},
                                           WalkCase{EnumPlatform::Switch, kScreens[1]}),
                         CaseName);

// The language list opened on a Japanese save: the focus starts on Japanese, each arrow keeps the
// focused language among those shown, Return picks the one the player sees focused, and Escape
// (B) closes the list without a choice.
class LanguageListKeys : public FocusWalk {};

TEST_P(LanguageListKeys, TheListScrollsWithTheFocusAndReturnPicksTheShownLanguage) {
  auto* language = scene_->FindObjectOfType<game::LanguageSettings>();
  ASSERT_NE(language, nullptr);
  ui::Dropdown* list = language->dropdown;
  Enter();
  Press(MoveDirection::Down);
  ASSERT_EQ(Focused(), list->gameObject());
  auto openList = [&] {
    Submit();
    ASSERT_TRUE(list->IsExpanded());
  };
  // The option the focus is on, by its place in the list.
  auto focusedOption = [&] {
    GameObject* go = Focused();
    return go && go->transform().parent() && go->transform().parent()->gameObject()->name == "Content"
               ? go->transform().GetSiblingIndex()
               : -1;
  };
  ASSERT_NO_FATAL_FAILURE(openList());
  EXPECT_EQ(focusedOption(), static_cast<int>(game::EnumLanguages::Japanese)) << Focused()->name << " value " << list->value();
  const struct {
    MoveDirection d;
    int presses;
  } moves[] = {{MoveDirection::Down, 3}, {MoveDirection::Up, 9}, {MoveDirection::Down, 2}};
  for (const auto& m : moves)
    for (int i = 0; i < m.presses; ++i) {
      Press(m.d);
      Frames(1);
      EXPECT_TRUE(OnScreen(Focused())) << "option " << focusedOption() << " is focused but not shown";
    }
  const int chosen = focusedOption();
  EXPECT_EQ(chosen, 13 - 9 + 2);
  Submit();
  Frames(2);
  EXPECT_FALSE(list->IsExpanded());
  EXPECT_EQ(static_cast<int>(language->language), chosen);

  ASSERT_NO_FATAL_FAILURE(openList());
  Press(MoveDirection::Down);
  Back();
  Frames(2);
  EXPECT_FALSE(list->IsExpanded()) << "Escape or B closes the list";
  EXPECT_EQ(static_cast<int>(language->language), chosen);
  EXPECT_EQ(Focused(), list->gameObject());
  EXPECT_EQ(tabs_->ActiveTab(), EnumMobileTabs::Settings) << "closing the list is all the key does";
}

INSTANTIATE_TEST_SUITE_P(Phone, LanguageListKeys,
                         ::testing::Values(WalkCase{EnumPlatform::Mobile, kScreens[5], game::EnumLanguages::Japanese},
                                           WalkCase{EnumPlatform::Switch, kScreens[5], game::EnumLanguages::Japanese}),
                         CaseName);

// On each settings page: Down to the save button, then Up comes back to the control Down left.
class SaveButtonKeys : public FocusWalk {};

TEST_P(SaveButtonKeys, UpFromSaveReturnsToTheShownPagesLastControl) {
  Enter();
  GameObject* before = nullptr;
  for (int i = 0; i < 20 && Focused() && Focused()->name != "Save Button"; ++i) {
    before = Focused();
    Press(MoveDirection::Down);
  }
  ASSERT_TRUE(Focused() && Focused()->name == "Save Button");
  ASSERT_NE(before, nullptr);
  Press(MoveDirection::Up);
  EXPECT_EQ(Focused(), before) << "Up went to " << (Focused() ? Focused()->name : "nothing") << ", not back to "
                               << before->name;
  Press(MoveDirection::Down);
  Press(MoveDirection::Down);
  EXPECT_EQ(Focused() ? Focused()->name : "nothing", "Home Button") << "below Save, the tab's own Home key";
}

INSTANTIATE_TEST_SUITE_P(Phone, SaveButtonKeys,
                         ::testing::Values(WalkCase{EnumPlatform::Mobile, kScreens[3]},
                                           WalkCase{EnumPlatform::Mobile, kScreens[4]},
                                           WalkCase{EnumPlatform::Mobile, kScreens[5]},
                                           WalkCase{EnumPlatform::Switch, kScreens[3]},
                                           WalkCase{EnumPlatform::Switch, kScreens[4]},
                                           WalkCase{EnumPlatform::Switch, kScreens[5]}),
                         CaseName);


// On the console the Game page's vibration strength is set with the d-pad alone and saved: Down to
// its slider, Right three times, Down to Save and A.
class VibrationKeys : public FocusWalk {};

TEST_P(VibrationKeys, TheDpadReachesTheStrengthSliderAndTheSaveKeepsItsValue) {
  Enter();
  for (int i = 0; i < 12 && Focused() && Focused()->name != "Vibration Slider"; ++i) Press(MoveDirection::Down);
  ASSERT_TRUE(Focused() && Focused()->name == "Vibration Slider");
  const float before = game::SaveData::current().vibration;
  for (int i = 0; i < 3; ++i) Press(MoveDirection::Right);
  for (int i = 0; i < 12 && Focused() && Focused()->name != "Save Button"; ++i) Press(MoveDirection::Down);
  ASSERT_TRUE(Focused() && Focused()->name == "Save Button");
  Submit();
  Frames(2);
  const auto saved = game::SerializationManager::Load(std::string(game::kSaveFileName));
  ASSERT_NE(saved, nullptr);
  EXPECT_GT(saved->vibration, before + 0.01f) << "the strength the player set is the one saved";
}

INSTANTIATE_TEST_SUITE_P(Phone, VibrationKeys, ::testing::Values(WalkCase{EnumPlatform::Switch, kScreens[4]}), CaseName);

}  // namespace
}  // namespace tt
