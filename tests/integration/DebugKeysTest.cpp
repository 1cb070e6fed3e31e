// The debug shortcuts in the real main scene: the story jump (ten quick presses of Z, or the
// console's - button) and the language switch key (C) act only with the debug tools on (--debug or
// F3), and never on a key or button the player plays with.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "engine/core/SceneManager.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "game/debug/DebugOverlay.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"
#include "game/platform/NintendoInput.h"
#include "game/settings/InputSettings.h"
#include "game/input/KeyBindings.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"

namespace tt {
namespace {

using game::EnumPlatform;

// One row of a test table. A row presses either a key or a button, never both: `key` is looked at
// first, and `button` counts only when `key` is None.
struct DebugCase {
  const char* name;
  EnumPlatform platform;
  bool debugAtStart;    // --debug
  bool pressF3;         // F3 pressed once before
  KeyCode boundToHitLeft;  // None: the default bindings
  KeyCode key;          // pressed; None: the console button below
  GamepadButton button;
  // The expected outcome, read by each suite in its own way: the jump to stage 15 for StoryJump,
  // Korean being announced for LanguageKey.
  bool acts;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages.
// The name can't serve as the test's own name, which allows no spaces or commas, so CaseIndex
// numbers the rows instead.
void PrintTo(const DebugCase& c, std::ostream* os) { *os << c.name; }
std::string CaseIndex(const ::testing::TestParamInfo<DebugCase>& p) { return "Case" + std::to_string(p.index); }

class DebugKeys : public ::testing::TestWithParam<DebugCase> {
 protected:
  // The order matters: the overlay's start flag is set before any scene is built, and the files
  // are written before the second load that reads them. A failed ASSERT here skips the test body,
  // but TearDown still runs.
  void SetUp() override {
    const DebugCase& c = GetParam();
    game::DebugOverlay::showAtStart = c.debugAtStart;
    ASSERT_TRUE(main_.Start({.track = nullptr,
                             .launchOnStart = false,
                             .platform = c.platform,
                             .scratchData = "tt-debug-keys",
                             .saveRecord = testing_scene::SaveWithStagesOpen(1)}))
        << main_.error();
    // The player's bindings and progress are in their files, read by the scene built again over them.
    game::InputSettings settings;
    if (c.boundToHitLeft != KeyCode::None) {
      ASSERT_TRUE(settings.keys.Bind(game::KeyAction::HitLeft, c.boundToHitLeft));
    }
    settings.Save();
    ASSERT_TRUE(game::SerializationManager::Save(std::string(game::kSaveFileName), testing_scene::SaveWithStagesOpen(1)));
    ASSERT_NE(SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene), nullptr);
    Frames(60);
    // Proves the binding made the trip through the file. Without this check, a row with Z on hit
    // left could run with Z free and fail for a misleading reason.
    ASSERT_EQ(game::KeyBindings::Active().KeyFor(game::KeyAction::HitLeft),
              c.boundToHitLeft != KeyCode::None ? c.boundToHitLeft : KeyCode::LeftArrow);
    // The button is only a filler, since Press ignores it when a key is given.
    if (c.pressF3) Press(KeyCode::F3, GamepadButton::Count);
  }
  // The start flag and the active bindings are static and outlive the scene, so they are put back
  // by hand or the next test would inherit them.
  void TearDown() override {
    main_.Stop();
    game::DebugOverlay::showAtStart = false;
    game::KeyBindings::Active() = game::KeyBindings::Defaults();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      game::NintendoInput::Poll();
      RunEngineFrame(1.0f / 60.0f);
    }
  }
  // A press and its release, then the rest of a tenth of a second.
  static void Press(KeyCode key, GamepadButton button) {
    // Down and up each get a frame of their own, fed after BeginFrame and before the engine runs.
    // With the four idle frames below, a press takes 6 frames of 1/60 s, so ten presses last one
    // second.
    for (const bool down : {true, false}) {
      Input::BeginFrame();
      if (key != KeyCode::None)
        Input::FeedKey(key, down);
      else
        Input::FeedButton(button, down);
      game::NintendoInput::Poll();
      RunEngineFrame(1.0f / 60.0f);
    }
    Frames(4);
  }
  // Reads the record back from its file, so a test can tell what was written from what is only in
  // memory.
  static std::unique_ptr<game::SaveData> SavedRecord() {
    return game::SerializationManager::Load(std::string(game::kSaveFileName));
  }

  testing_scene::MainSceneHarness main_;
};

// A suite of its own, so that its table of rows isn't also run by the language tests.
class StoryJump : public DebugKeys {};

TEST_P(StoryJump, TenQuickPressesJumpOnlyWithTheToolsOnAndAKeyNoActionHas) {
  const DebugCase& c = GetParam();
  for (int i = 0; i < 10; ++i) Press(c.key, c.button);
  Frames(10);
  const auto saved = SavedRecord();
  ASSERT_NE(saved, nullptr);
  // The record starts with one stage open, so 1 means nothing happened. The file and the record in
  // memory must agree.
  EXPECT_EQ(saved->stage, c.acts ? 15 : 1);
  EXPECT_EQ(saved->openedStages, c.acts ? 15 : 1);
  EXPECT_EQ(game::SaveData::current().stage, c.acts ? 15 : 1);
}

constexpr GamepadButton kNoButton = GamepadButton::Count;

// F3 toggles: pressed once it turns the tools on, but after a start with --debug it turns them
// off, so that row expects no jump.
INSTANTIATE_TEST_SUITE_P(
    Debug, StoryJump,
    ::testing::Values(
        DebugCase{"Z, hit left's key, with --debug", EnumPlatform::Mobile, true, false, KeyCode::Z, KeyCode::Z, kNoButton, false},
        DebugCase{"Z, free, debug tools off", EnumPlatform::Mobile, false, false, KeyCode::None, KeyCode::Z, kNoButton, false},
        DebugCase{"Z, free, with --debug", EnumPlatform::Mobile, true, false, KeyCode::None, KeyCode::Z, kNoButton, true},
        DebugCase{"Z, free, F3 pressed", EnumPlatform::Mobile, false, true, KeyCode::None, KeyCode::Z, kNoButton, true},
        DebugCase{"Z, free, --debug hidden by F3", EnumPlatform::Mobile, true, true, KeyCode::None, KeyCode::Z, kNoButton, false},
        DebugCase{"console Y, hit left, with --debug", EnumPlatform::Switch, true, false, KeyCode::None, KeyCode::None,
                  GamepadButton::FaceLeft, false},
        DebugCase{"console -, with --debug", EnumPlatform::Switch, true, false, KeyCode::None, KeyCode::None,
                  GamepadButton::Back, true},
        DebugCase{"console -, debug tools off", EnumPlatform::Switch, false, false, KeyCode::None, KeyCode::None,
                  GamepadButton::Back, false}),
    CaseIndex);

class LanguageKey : public DebugKeys {};

TEST_P(LanguageKey, CShowsKoreanOnlyWithTheToolsOnAndAFreeKey) {
  const DebugCase& c = GetParam();
  std::vector<game::EnumLanguages> heard;
  int token = 0;
  // The address of `token` identifies the listener for Remove. The lambda holds `heard` by
  // reference, so it must be removed before the test returns.
  game::LanguageSettings::OnLanguageChange.Add(&token, [&heard](game::EnumLanguages l) { heard.push_back(l); });
  Press(c.key, c.button);
  game::LanguageSettings::OnLanguageChange.Remove(&token);
  const bool korean = std::find(heard.begin(), heard.end(), game::EnumLanguages::Korean) != heard.end();
  EXPECT_EQ(korean, c.acts);
  EXPECT_EQ(game::SaveData::current().language, static_cast<int32_t>(game::EnumLanguages::English))
      << "the language in force stays";
  if (!c.acts) return;
  // The same key again ends the look: the labels and the font's rule are back on the language in force.
  heard.clear();
  game::LanguageSettings::OnLanguageChange.Add(&token, [&heard](game::EnumLanguages l) { heard.push_back(l); });
  Press(c.key, c.button);
  game::LanguageSettings::OnLanguageChange.Remove(&token);
  ASSERT_FALSE(heard.empty());
  // The last announcement is the one left in force, so earlier ones don't matter here.
  EXPECT_EQ(heard.back(), game::EnumLanguages::English);
  auto* fonts = SceneManager::Instance().GetActiveScene()->FindObjectOfType<game::FontSettings>();
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts->font, game::EnumFonts::Pixel) << "no CJK font left in force for English";
  // The player's dyslexia choice still takes: the rule is English's, not Korean's.
  fonts->FontChange(game::EnumFonts::Dyslexic);
  EXPECT_EQ(fonts->font, game::EnumFonts::Dyslexic);
}

INSTANTIATE_TEST_SUITE_P(
    Debug, LanguageKey,
    ::testing::Values(
        DebugCase{"C, hit left's key, with --debug", EnumPlatform::Mobile, true, false, KeyCode::C, KeyCode::C, kNoButton, false},
        DebugCase{"C, free, debug tools off", EnumPlatform::Mobile, false, false, KeyCode::None, KeyCode::C, kNoButton, false},
        DebugCase{"C, free, with --debug", EnumPlatform::Mobile, true, false, KeyCode::None, KeyCode::C, kNoButton, true}),
    CaseIndex);

}  // namespace
}  // namespace tt
