// Frame-rate and resolution labels, the F3 switch, and the colour-blind frame filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/ColorFilter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/debug/CheatManager.h"
#include "game/debug/ColorblindEffect.h"
#include "game/debug/DebugOverlay.h"
#include "game/debug/ShowFPS.h"
#include "game/persistence/ExtraSettings.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"

namespace tt::game {
namespace {

namespace fs = std::filesystem;

// Runs the debug labels, the stage-jump cheat, the overlay switch and the colour filter in small
// scenes with hand-fed time and keys, then checks the label text, the save, the pixels or the
// settings file they leave. A case wires its component first, then activates the scene, then steps
// frames by advancing time or feeding keys before Update. Time, Input, the Screen size,
// showAtStart, the current save and the frame's filter are shared by the whole process, so cases
// set what they depend on and put several of them back at the end.
struct LabelScene {
  Scene scene{"s", 0};
  ui::Text* label = nullptr;
  GameObject* panel = nullptr;
  LabelScene() {
    // The clock is shared, so a new scene must not start with the time the case before it ran up.
    Time::Reset();
    auto* canvas = ui::CreateCanvas(scene, "Canvas");
    panel = ui::CreateUiObject(scene, "Panel", canvas->gameObject());
    label = ui::CreateText(scene, panel, "Label", "", nullptr, 40);
  }
};

TEST(ShowFPSTest, SettlesOnTheSteadyFrameRate) {
  for (const int rate : {60, 30, 144}) {
    LabelScene s;
    auto* fps = s.panel->AddComponent<ShowFPS>();
    fps->fpsText = s.label;
    s.scene.Activate();
    // The smoothed time starts far too low, so it needs many frames to settle. 600 frames are 20 s
    // at 30 frames a second, 10 s at 60 and about 4.2 s at 144.
    for (int i = 0; i < 600; ++i) {
      Time::Advance(1.0f / static_cast<float>(rate));
      s.scene.Update();
    }
    EXPECT_NEAR(fps->deltaTime, 1.0f / static_cast<float>(rate), 1e-6f);
    EXPECT_EQ(s.label->text(), std::to_string(rate));
  }
}

TEST(ShowFPSTest, ShowsTheSmoothedRateRoundedUpWhileItMoves) {
  // A fraction counts as a whole frame: 1 / 0.0175 is 57.14 and shows 58, 1 / 0.021 is 47.6 and
  // shows 48. A time that divides evenly, 0.02 for 50, must not gain one, and a frame time of zero
  // shows 0.
  const struct {
    float dt;
    int shown;
  } cases[] = {{1.0f / 60.0f, 60}, {0.0175f, 58}, {0.02f, 50}, {0.021f, 48}, {0.0f, 0}};
  for (const auto& c : cases) EXPECT_EQ(ShowFPS::FramesPerSecond(c.dt), c.shown) << c.dt;
  // The first frames after start: the smoothed time is a tenth of the frame, so the label is high.
  LabelScene s;
  auto* fps = s.panel->AddComponent<ShowFPS>();
  fps->fpsText = s.label;
  s.scene.Activate();
  Time::Advance(1.0f / 60.0f);
  s.scene.Update();
  EXPECT_EQ(s.label->text(), "600");
}

TEST(DebugShowResolutionTest, NamesTheScreenSize) {
  const struct {
    int w, h;
    const char* text;
  } cases[] = {{1080, 1920, "Resolution: 1080x1920"}, {540, 960, "Resolution: 540x960"}, {2560, 1440, "Resolution: 2560x1440"}};
  for (const auto& c : cases) {
    LabelScene s;
    s.panel->AddComponent<DebugShowResolution>()->text = s.label;
    s.scene.Activate();
    // Set after activation, so the label has to name the size as it stands when the scene updates.
    Screen::width = c.w;
    Screen::height = c.h;
    s.scene.Update();
    EXPECT_EQ(s.label->text(), c.text);
  }
  // The last case leaves 2560x1440 behind, and the size is shared with tests that run later.
  Screen::width = 540;
  Screen::height = 960;
}

// Z pressed on the given frames (0.1 s each); whether the story jumped to its last stage. The count
// lapses only in a frame without a press once the half second has run out.
TEST(CheatManagerTest, TenPressesEachWithinHalfASecondJumpToTheLastStage) {
  struct Case {
    const char* name;
    // Must be ascending and not empty, because the frame loop takes its end from the last entry.
    std::vector<int> pressFrames;
    bool jumps;
  } cases[] = {
      {"ten presses 0.3 s apart", {0, 3, 6, 9, 12, 15, 18, 21, 24, 27}, true},
      {"ten presses 0.4 s apart", {0, 4, 8, 12, 16, 20, 24, 28, 32, 36}, true},
      {"ten presses 0.8 s apart", {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, false},
      {"nine quick, a pause of one second, one more", {0, 2, 4, 6, 8, 10, 12, 14, 16, 26}, false},
      {"nine quick, a pause, ten quick", {0, 2, 4, 6, 8, 10, 12, 14, 16, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48},
       true},
      {"nine presses", {0, 2, 4, 6, 8, 10, 12, 14, 16}, false},
  };
  for (const Case& c : cases) {
    // A new save for each case, so that a jump made by an earlier one cannot pass for a jump here.
    // Without a jump both stage numbers stay at 1.
    SaveData fresh;
    SaveData::current(&fresh);
    Time::Reset();
    Scene scene{"s", 0};
    auto* cheat = scene.CreateGameObject("Cheat")->AddComponent<CheatManager>();
    cheat->shortcutKeyDown = [](KeyCode key) { return Input::GetKeyDown(key); };
    DebugOverlay::showAtStart = true;
    scene.Activate();
    Input::Reset();
    bool held = false;
    // Runs two frames past the last press: with the last at 27 the loop ends after 29, and the key
    // is let go in 28.
    for (int frame = 0; frame <= c.pressFrames.back() + 2; ++frame) {
      Input::BeginFrame();
      const bool press = std::find(c.pressFrames.begin(), c.pressFrames.end(), frame) != c.pressFrames.end();
      // Only changes are fed. No case presses on two frames in a row, so every press gets its own
      // release: down in 0, up in 1, down again in 2.
      if (press != held) Input::FeedKey(KeyCode::Z, press);
      held = press;
      Time::Advance(0.1f);
      scene.Update();
    }
    EXPECT_EQ(SaveData::current().stage, c.jumps ? 15 : 1) << c.name;
    EXPECT_EQ(SaveData::current().openedStages, c.jumps ? 15 : 1) << c.name;
    // Holds after a jump too: the tenth press must not leave the count standing at ten.
    EXPECT_LT(cheat->currentTapsForTest(), 10) << c.name;
  }
  DebugOverlay::showAtStart = false;
  Input::Reset();
}

TEST(DebugOverlayTest, StartsAsTheCommandLineSaysAndF3Toggles) {
  for (const bool debug : {false, true}) {
    LabelScene s;
    // The overlay lives outside the panel it switches, so hiding the panel leaves the overlay's
    // own object active for the next F3.
    auto* overlay = s.scene.CreateGameObject("Overlay")->AddComponent<DebugOverlay>();
    overlay->panel = s.panel;
    DebugOverlay::showAtStart = debug;
    s.scene.Activate();
    Input::Reset();
    // A frame without keys comes first, so that the start state is checked before F3 can change
    // it.
    Input::BeginFrame();
    s.scene.Update();
    EXPECT_EQ(s.panel->activeSelf(), debug);
    Input::BeginFrame();
    Input::FeedKey(KeyCode::F3, true);
    s.scene.Update();
    EXPECT_EQ(s.panel->activeSelf(), !debug);
    Input::BeginFrame();
    Input::FeedKey(KeyCode::F3, false);
    s.scene.Update();
    EXPECT_EQ(s.panel->activeSelf(), !debug) << "held or released, F3 counts once";
  }
  DebugOverlay::showAtStart = false;
  Input::Reset();
}

// Linear-light colours, and the distance between two of them.
using Rgb = std::array<float, 3>;
float Distance(Rgb a, Rgb b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
// Row r of the row-major matrix gives channel r, so green is m[3], m[4] and m[5] times the red,
// green and blue of c. The clamp keeps the result to what a screen can show, so contrast that
// would lie outside 0 to 1 earns nothing in the distances.
Rgb Through(const std::array<float, 9>& m, Rgb c) {
  Rgb o{};
  for (int r = 0; r < 3; ++r) o[r] = std::clamp(m[r * 3] * c[0] + m[r * 3 + 1] * c[1] + m[r * 3 + 2] * c[2], 0.0f, 1.0f);
  return o;
}

TEST(ColorFilterTest, ColoursADichromatConfusesBecomeDistinctForThem) {
  // Pairs that the deficiency brings close together: red and green of equal brightness, the
  // playfield's orange and its green table.
  const struct {
    Rgb a, b;
  } pairs[] = {{{0.6f, 0.1f, 0.05f}, {0.15f, 0.35f, 0.05f}}, {{0.9f, 0.35f, 0.05f}, {0.3f, 0.45f, 0.1f}}};
  for (const ColorVision v : {ColorVision::Protan, ColorVision::Deutan}) {
    const ColorFilter filter(v);
    for (const auto& p : pairs) {
      // Both distances are taken after Simulate, as the viewer would see the pair. The filter goes
      // before the simulation because it changes the frame, not the eye.
      const float before = Distance(ColorFilter::Simulate(v, p.a), ColorFilter::Simulate(v, p.b));
      const float after = Distance(ColorFilter::Simulate(v, Through(filter.matrix(), p.a)),
                                   ColorFilter::Simulate(v, Through(filter.matrix(), p.b)));
      // The gain is relative: a pair 0.10 apart before must end more than 0.13 apart.
      EXPECT_GT(after, before * 1.3f) << ExtraSettings::Name(v);
    }
  }
}

TEST(ColorFilterTest, GreysAndAlphaAreKeptAndOffChangesNothing) {
  for (const ColorVision v : {ColorVision::Normal, ColorVision::Protan, ColorVision::Deutan}) {
    const ColorFilter filter(v);
    for (const uint8_t g : {0, 37, 128, 200, 255}) {
      uint8_t r = g, gg = g, b = g;
      filter.ApplyPixel(r, gg, b);
      // One level of slack for rounding to 8 bits; a larger shift would tint the grey.
      EXPECT_NEAR(r, g, 1);
      EXPECT_NEAR(gg, g, 1);
      EXPECT_NEAR(b, g, 1);
    }
  }
  // A row of 32-bit pixels with alpha in the top byte: red changes, alpha stays, off leaves all.
  std::array<uint32_t, 4> row{0x80FF0000u, 0x80FF0000u, 0xFF00FF00u, 0x00808080u};
  const auto original = row;
  // Four pixels in one row of 16 bytes, then the bit shifts of red, green and blue. The shifts
  // must match the layout above, where red sits at bit 16.
  ColorFilter(ColorVision::Normal).Apply(row.data(), 4, 1, 16, 16, 8, 0);
  EXPECT_EQ(row, original);
  ColorFilter(ColorVision::Deutan).Apply(row.data(), 4, 1, 16, 16, 8, 0);
  EXPECT_NE(row[0], original[0]);
  EXPECT_EQ(row[0], row[1]) << "the same colour gives the same result";
  for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i] >> 24, original[i] >> 24);
  uint8_t r = 255, g = 0, b = 0;
  ColorFilter(ColorVision::Deutan).ApplyPixel(r, g, b);
  EXPECT_EQ(row[0], 0x80000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b) << "rows match single pixels";
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEnabled(false);
    // The process id keeps test runs side by side out of each other's folder. The folder is only
    // cleared here, not made, so a test starts with no settings file until it calls Write.
    dir = fs::temp_directory_path() / ("tt-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Application::persistentDataPath = dir.string();
  }
  void TearDown() override {
    // The frame's filter and the override outlive the test's objects, so they are cleared here for
    // whatever runs next.
    ColorFilter::Frame().Set(ColorVision::Normal);
    ColorblindEffect::overrideSetting.reset();
    fs::remove_all(dir);
  }
  void Write(const std::string& text) {
    // An ofstream does not create missing folders, and SetUp leaves none.
    fs::create_directories(SerializationManager::SaveFolder());
    // The stream is a temporary, closed at the end of this statement, so a Load right after it
    // reads the whole text.
    std::ofstream(ExtraSettings::FilePath()) << text;
  }
  fs::path dir;
};

TEST_F(SettingsFileTest, TheFilterSettingRoundTripsKeepingOtherMembersAndNoSaveIsWritten) {
  EXPECT_EQ(ExtraSettings::Load().colorFilter, ColorVision::Normal) << "no file: off";
  Write(R"({"windowSize": "720x1280", "colorFilter": "off"})");
  ExtraSettings s = ExtraSettings::Load();
  s.colorFilter = ColorVision::Protan;
  s.Save();
  EXPECT_EQ(ExtraSettings::Load().colorFilter, ColorVision::Protan);
  std::ifstream in(ExtraSettings::FilePath());
  // Parsed as plain JSON instead of through Load, so that the member names and the spelling
  // "protan" on disk are checked as well.
  const auto j = nlohmann::json::parse(in);
  EXPECT_EQ(j["windowSize"], "720x1280");
  EXPECT_EQ(j["colorFilter"], "protan");
  // Beside it only its lock, which copies of the game side by side take to merge in turn.
  for (const auto& e : fs::directory_iterator(SerializationManager::SaveFolder()))
    EXPECT_TRUE(e.path().filename() == "settings.json" || e.path().filename() == "settings.json.lock")
        << e.path() << ": the save file is not touched";
}

TEST_F(SettingsFileTest, AFilterValueThatIsNoChoiceFallsBackAloneKeepingTheFile) {
  // One value is a string that names no filter, the other is of the wrong type.
  for (const char* text : {R"({"colorFilter": "purple", "font": "dyslexic"})", R"({"colorFilter": 3, "font": "dyslexic"})"}) {
    SCOPED_TRACE(text);
    // Clears what the turn before left, so the checks on files below speak for this text alone.
    fs::remove_all(dir);
    Write(text);
    const ExtraSettings s = ExtraSettings::Load();
    EXPECT_EQ(s.colorFilter, ColorVision::Normal);
    EXPECT_EQ(s.font, EnumFonts::Dyslexic) << "the good member beside it stands";
    EXPECT_TRUE(fs::exists(ExtraSettings::FilePath()));
    EXPECT_FALSE(fs::exists(ExtraSettings::FilePath() + ".unreadable"));
  }
}

TEST_F(SettingsFileTest, AFileThatDoesNotReadIsSetAsideNotOverwritten) {
  // The first text is not JSON at all; the second parses, but is an array and so has no members to
  // read.
  const char* bad[] = {"{not json", "[1, 2]"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    fs::remove_all(dir);
    Write(text);
    EXPECT_EQ(ExtraSettings::Load().colorFilter, ColorVision::Normal);
    EXPECT_FALSE(fs::exists(ExtraSettings::FilePath()));
    std::ifstream in(ExtraSettings::FilePath() + ".unreadable");
    // The file set aside must hold the very text written, so a player's broken settings can still
    // be mended by hand.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  }
}

TEST_F(SettingsFileTest, TheEffectSwitchesTheFrameFilterByItsFlag) {
  Scene scene("s", 0);
  auto* effect = scene.CreateGameObject("Camera")->AddComponent<ColorblindEffect>();
  effect->UseSetting(ColorVision::Protan);
  scene.Activate();
  EXPECT_EQ(ColorFilter::Frame().vision(), ColorVision::Protan);
  effect->colorblindEnabled = false;
  scene.Update();
  scene.LateUpdate();
  EXPECT_FALSE(ColorFilter::Frame().active());
  effect->colorblindEnabled = true;
  // LateUpdate alone must bring the filter back, so the flag has to be followed there and not only
  // in Update.
  scene.LateUpdate();
  EXPECT_EQ(ColorFilter::Frame().vision(), ColorVision::Protan);
  // No frame runs between this and the check: switching the object off must itself release the
  // filter.
  effect->gameObject()->SetActive(false);
  EXPECT_FALSE(ColorFilter::Frame().active()) << "no filter outlives its scene";
}

}  // namespace
}  // namespace tt::game
