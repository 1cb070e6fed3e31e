// The latency calibration's arithmetic, the key bindings, their file, and the two screens of the
// settings tab that change them.
#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "engine/input/KeyNames.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/persistence/ExtraSettings.h"
#include "game/settings/Calibration.h"
#include "game/settings/CalibrationPanel.h"
#include "game/settings/ControlsPanel.h"
#include "game/settings/InputSettings.h"
#include "game/settings/InputSettingsManager.h"
#include "game/input/KeyBindings.h"
#include "game/settings/KeyCapLabels.h"
#include "game/settings/KeyNamesInText.h"
#include "game/settings/LanguageSettings.h"
#include "game/settings/TextLanguageParts.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/settings/OffsetRows.h"

namespace tt::game {
namespace {

using testing_settings::SettingsFixture;
namespace fs = std::filesystem;

// --- the calibration's arithmetic ---------------------------------------------------------------

std::vector<float> Taps(const Calibration& c, int count, float late, float jitter, unsigned seed) {
  // The generator starts from a seed passed by the caller, so a failing case fails again with the
  // same taps on the next run.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> spread(-jitter, jitter);
  std::vector<float> t;
  // Tap b lands `late` seconds after click b, give or take the jitter: with late 0.040 and jitter
  // 0.006 each tap is 34 to 46 ms behind its own click.
  for (int b = 0; b < count; ++b) t.push_back(c.BeatTime(b) + late + spread(rng));
  return t;
}

// One row of the table: `taps` steady taps on the first clicks, then one more tap per stumble on
// the clicks that follow, and what Propose() must make of them all.
struct ProposalCase {
  const char* name;
  float late;     // s
  float jitter;   // s, either side
  int taps;
  std::vector<float> stumbles;  // extra offsets far from the rest
  // A proposal that is not ready still carries its offset, so the rows with too few taps state an
  // expected offsetMs as well.
  bool ready;
  // In milliseconds, while the inputs above are in seconds: late 0.040f belongs to 40 here.
  int offsetMs;
  int discarded;
};

class CalibrationProposalTest : public ::testing::TestWithParam<ProposalCase> {};

// The stumbles pass AddTap like the steady taps, since they lie close enough to a click to count.
// Only Propose() sorts them out, by how far they stand from the rest, so one wild tap does not
// drag the offset with it.
TEST_P(CalibrationProposalTest, TheMedianOfTheSteadyTaps) {
  const ProposalCase& p = GetParam();
  Calibration c;
  for (float t : Taps(c, p.taps, p.late, p.jitter, 7)) EXPECT_TRUE(c.AddTap(t));
  // The stumbles go on from the click after the last steady tap, so each is measured against a
  // click of its own. With 16 steady taps the first stumble of 0.25 belongs to click 16.
  int beat = p.taps;
  for (float s : p.stumbles) EXPECT_TRUE(c.AddTap(c.BeatTime(beat++) + s));
  const Calibration::Proposal r = c.Propose();
  EXPECT_EQ(r.ready, p.ready);
  // The jitter leaves the median a little off the centre of the spread, hence the tolerance of 2
  // ms.
  EXPECT_NEAR(r.offsetMs, p.offsetMs, 2);
  EXPECT_EQ(r.discarded, p.discarded);
  // No counted tap gets lost between the two piles: in the row with 16 steady taps and 3 stumbles,
  // 16 kept and 3 discarded make the 19 that TapCount() reports.
  EXPECT_EQ(r.kept + r.discarded, c.TapCount());
}

// The last two rows guard the threshold from both sides of the sorting. Fifteen clean taps are one
// short of sixteen; 14 steady taps with 2 stumbles do make sixteen counted taps, but only the 14
// that are kept go towards being ready.
INSTANTIATE_TEST_SUITE_P(
    Taps, CalibrationProposalTest,
    ::testing::Values(ProposalCase{"FortyLate", 0.040f, 0.006f, 16, {}, true, 40, 0},
                      ProposalCase{"Early", -0.065f, 0.004f, 20, {}, true, -65, 0},
                      ProposalCase{"OnTime", 0.0f, 0.008f, 18, {}, true, 0, 0},
                      ProposalCase{"StumblesLeftOut", 0.040f, 0.005f, 16, {0.25f, -0.2f, 0.14f}, true, 40, 3},
                      ProposalCase{"FifteenAreNotEnough", 0.040f, 0.005f, 15, {}, false, 40, 0},
                      ProposalCase{"StumblesDoNotCountTowardsSixteen", 0.02f, 0.004f, 14, {0.2f, -0.25f}, false, 20, 2}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(CalibrationTest, TapsOutsideTheClickTrackAreNotCounted) {
  Calibration c;
  EXPECT_FALSE(c.AddTap(0.0f)) << "a tap long before the first click";
  EXPECT_FALSE(c.AddTap(c.BeatTime(0) - 0.31f));
  EXPECT_TRUE(c.AddTap(c.BeatTime(0) - 0.29f));
  EXPECT_TRUE(c.AddTap(c.BeatTime(c.beats - 1) + 0.29f));
  EXPECT_FALSE(c.AddTap(c.BeatTime(c.beats - 1) + 0.31f));
  EXPECT_EQ(c.TapCount(), 2);
  EXPECT_NEAR(c.Offsets()[0], -0.29f, 1e-5f) << "measured against the nearest click";
  // The last click has to fall inside the track, or the final taps would come after the
  // calibration had ended.
  EXPECT_LE(c.BeatTime(c.beats - 1), c.EndTime());
}

// These offsets go straight into the static Propose(), with no click track in between. Sixteen
// taps at 0.29 s have a median of 290 ms, which is cut to the limit of 250, and likewise to -250
// on the early side.
TEST(CalibrationTest, AProposalStaysWithinTheOffsetsRange) {
  EXPECT_EQ(Calibration::Propose(std::vector<float>(16, 0.29f)).offsetMs, 250);
  EXPECT_EQ(Calibration::Propose(std::vector<float>(16, -0.29f)).offsetMs, -250);
  // With no taps there is no median to take; the call must still return, with a proposal that is
  // not ready.
  EXPECT_FALSE(Calibration::Propose({}).ready);
}

// --- the bindings -------------------------------------------------------------------------------

TEST(KeyBindingsTest, DefaultsAreTheKeysTheGameHasAlwaysHad) {
  // Later tests build on these exact keys. Binding R to a hit, for instance, only counts as a swap
  // because Restart holds R here.
  const KeyBindings d = KeyBindings::Defaults();
  EXPECT_EQ(d.KeyFor(KeyAction::HitLeft), KeyCode::LeftArrow);
  EXPECT_EQ(d.KeyFor(KeyAction::HitCenter), KeyCode::UpArrow);
  EXPECT_EQ(d.KeyFor(KeyAction::HitCenterSecond), KeyCode::DownArrow);
  EXPECT_EQ(d.KeyFor(KeyAction::HitRight), KeyCode::RightArrow);
  EXPECT_EQ(d.KeyFor(KeyAction::Pause), KeyCode::Escape);
  EXPECT_EQ(d.KeyFor(KeyAction::Restart), KeyCode::R);
}

// One call of Bind() on fresh defaults, with its return value and the state of two actions
// afterwards.
struct SwapCase {
  const char* name;
  KeyAction action;
  KeyCode key;
  bool accepted;
  // In rows where no second action held the key, this is a bystander that must come through
  // unchanged, such as HitRight keeping its right arrow in the FreeKey row.
  KeyAction other;      // the action that held the key before
  KeyCode otherAfter;   // what that one has afterwards
};

class KeyBindingsSwapTest : public ::testing::TestWithParam<SwapCase> {};

// Bind() answers true only when it changed something. A refusal has to leave both actions as they
// were, so the old key is noted before the call and compared after it.
TEST_P(KeyBindingsSwapTest, AKeyBoundElsewhereSwaps) {
  const SwapCase& c = GetParam();
  KeyBindings b = KeyBindings::Defaults();
  const KeyCode before = b.KeyFor(c.action);
  EXPECT_EQ(b.Bind(c.action, c.key), c.accepted);
  EXPECT_EQ(b.KeyFor(c.action), c.accepted ? c.key : before);
  EXPECT_EQ(b.KeyFor(c.other), c.otherAfter);
}

// In TakenKeySwaps, HitLeft takes R and Restart receives the left arrow that HitLeft gave up, so
// neither ends without a key. ItsOwnKey is refused because nothing would change. Escape cannot be
// bound directly to another action, though it can still reach one as the other half of a swap when
// Pause moves away from it.
INSTANTIATE_TEST_SUITE_P(
    Binds, KeyBindingsSwapTest,
    ::testing::Values(SwapCase{"FreeKey", KeyAction::HitLeft, KeyCode::A, true, KeyAction::HitRight, KeyCode::RightArrow},
                      SwapCase{"TakenKeySwaps", KeyAction::HitLeft, KeyCode::R, true, KeyAction::Restart, KeyCode::LeftArrow},
                      SwapCase{"ItsOwnKey", KeyAction::Pause, KeyCode::Escape, false, KeyAction::Pause, KeyCode::Escape},
                      SwapCase{"EscapeRefused", KeyAction::HitLeft, KeyCode::Escape, false, KeyAction::Pause, KeyCode::Escape},
                      SwapCase{"ReturnRefused", KeyAction::Restart, KeyCode::Return, false, KeyAction::HitLeft, KeyCode::LeftArrow},
                      SwapCase{"FullscreenRefused", KeyAction::HitRight, KeyCode::F11, false, KeyAction::HitRight, KeyCode::RightArrow},
                      SwapCase{"NoneRefused", KeyAction::HitRight, KeyCode::None, false, KeyAction::HitLeft, KeyCode::LeftArrow}),
    [](const auto& i) { return std::string(i.param.name); });

// The swap rule is what keeps the keys distinct, and it must hold after any mix of accepted and
// refused binds. Bind()'s answer is ignored on purpose: refused keys, None among them, are part of
// the mix. The check runs after each step so that a failure names the first bind that broke the
// rule.
TEST(KeyBindingsTest, NoSequenceOfBindsGivesTwoActionsOneKey) {
  std::mt19937 rng(3);
  KeyBindings b = KeyBindings::Defaults();
  for (int i = 0; i < 2000; ++i) {
    const auto action = static_cast<KeyAction>(rng() % kKeyActionCount);
    // The remainder keeps the cast inside the enum's values; None can come up too and has to be
    // refused.
    const auto key = static_cast<KeyCode>(rng() % static_cast<unsigned>(KeyCode::Count));
    b.Bind(action, key);
    // Starting y at x + 1 compares each pair once and no action with itself.
    for (std::size_t x = 0; x < kKeyActionCount; ++x)
      for (std::size_t y = x + 1; y < kKeyActionCount; ++y)
        ASSERT_NE(b.KeyFor(static_cast<KeyAction>(x)), b.KeyFor(static_cast<KeyAction>(y))) << "after bind " << i;
  }
}

// Reading every id back to its own key also proves the ids unique: if two keys shared one, at
// least one of them would read back as the other.
TEST(KeyNamesTest, EveryKeyHasAUniqueStableNameThatReadsBack) {
  for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k) {
    const auto key = static_cast<KeyCode>(k);
    EXPECT_EQ(KeyFromId(KeyId(key)), key) << KeyId(key);
    if (key != KeyCode::None) {
      EXPECT_STRNE(KeyLabel(key), "") << KeyId(key);
    }
  }
  // The names replay files have always used.
  EXPECT_EQ(KeyFromId("left"), KeyCode::LeftArrow);
  EXPECT_EQ(KeyFromId("f3"), KeyCode::F3);
  // An unknown name gives None instead of an error, so None doubles as the answer for "no such
  // key".
  EXPECT_EQ(KeyFromId("hyper"), KeyCode::None);
}

// --- the settings file --------------------------------------------------------------------------

class InputSettingsFileTest : public SettingsFixture {
 protected:
  // The output stream does not create missing folders, so they are made first. The stream is a
  // temporary, closed at the end of its statement, so the text is complete on disk before a Load()
  // that follows.
  void Write(const std::string& text) {
    fs::create_directories(fs::path(ExtraSettings::FilePath()).parent_path());
    std::ofstream(ExtraSettings::FilePath()) << text;
  }
  // With exceptions switched off, a file that does not parse gives a discarded value here and the
  // parser itself does not throw.
  nlohmann::json Read() const {
    std::ifstream in(ExtraSettings::FilePath());
    return nlohmann::json::parse(in, nullptr, false);
  }
};

// InputSettings and ExtraSettings keep their values in one file, so a save by the first must carry
// over what it does not own: the colour filter, a member nobody knows, and even an unknown action
// inside "keys".
TEST_F(InputSettingsFileTest, ValuesRoundTripAndOtherMembersAreKept) {
  EXPECT_EQ(InputSettings::Load().audioOffsetMs, 0) << "no file: defaults";
  Write(R"({"colorFilter": "protan", "fromANewerBuild": [1, 2], "keys": {"hitSomewhereElse": "q"}})");
  InputSettings s = InputSettings::Load();
  s.audioOffsetMs = 40;
  s.visualOffsetMs = -15;
  ASSERT_TRUE(s.keys.Bind(KeyAction::HitLeft, KeyCode::A));
  s.Save();
  const nlohmann::json j = Read();
  EXPECT_EQ(j["colorFilter"], "protan");
  EXPECT_EQ(j["fromANewerBuild"], nlohmann::json::array({1, 2}));
  EXPECT_EQ(j["keys"]["hitSomewhereElse"], "q");
  EXPECT_EQ(j["keys"]["hitLeft"], "a");
  EXPECT_EQ(ExtraSettings::Load().colorFilter, ColorVision::Protan);
  const InputSettings back = InputSettings::Load();
  EXPECT_EQ(back.audioOffsetMs, 40);
  EXPECT_EQ(back.visualOffsetMs, -15);
  EXPECT_EQ(back.keys, s.keys);
}

// The settings are loaded before the file exists, so they cannot know the colour filter. It
// survives only because Save() merges its values into what is on disk at that moment and does not
// write back a copy taken at load time.
TEST_F(InputSettingsFileTest, ASaveKeepsWhatWasWrittenAfterTheLoad) {
  InputSettings s = InputSettings::Load();
  Write(R"({"colorFilter": "deutan"})");
  s.audioOffsetMs = 5;
  s.Save();
  EXPECT_EQ(Read()["colorFilter"], "deutan");
}

// This is what a save leaves behind after Pause is moved to the down arrow and HitCenterSecond
// gets Escape in return. Bind() would refuse Escape for a hit, so the reader has to accept it by
// another way, or a legal swap would be lost at the next start.
TEST_F(InputSettingsFileTest, EscapeSwappedOntoAnotherActionReadsBack) {
  Write(R"({"keys": {"pause": "down", "hitCenterSecond": "escape"}})");
  const InputSettings s = InputSettings::Load();
  EXPECT_TRUE(fs::exists(ExtraSettings::FilePath()));
  EXPECT_EQ(s.keys.KeyFor(KeyAction::Pause), KeyCode::DownArrow);
  EXPECT_EQ(s.keys.KeyFor(KeyAction::HitCenterSecond), KeyCode::Escape);
}

// The file gives HitLeft the up arrow, which is HitCenter's default. HitCenter is not in the file,
// so it takes the left arrow that HitLeft no longer uses, and the two stay distinct.
TEST_F(InputSettingsFileTest, KeysTheFileLeavesOutKeepDefaultsThatDoNotCollide) {
  Write(R"({"keys": {"hitLeft": "up"}})");
  const InputSettings s = InputSettings::Load();
  EXPECT_EQ(s.keys.KeyFor(KeyAction::HitLeft), KeyCode::UpArrow);
  EXPECT_EQ(s.keys.KeyFor(KeyAction::HitCenter), KeyCode::LeftArrow) << "the displaced default swapped";
}

// One bad value costs that value alone: the good members around it are read, the file stays where
// it is, and the log names the member that fell back.
struct BadValueCase {
  const char* name;
  // Raw JSON text without the outer braces; the test pastes it in as the last member of an
  // otherwise good object.
  const char* bad;       // one member with a bad value
  const char* named;     // what the warning names
};

// The fixture already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class InputSettingsBadValueTest : public InputSettingsFileTest,
                                  public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(InputSettingsBadValueTest, FallsBackForThatValueAloneAndNamesIt) {
  // When the bad member is "keys" itself, the good "keys" member is left out, since the object
  // would otherwise hold the same name twice.
  const bool keysCase = std::string(GetParam().bad).starts_with("\"keys\"");
  const std::string goodKeys = keysCase ? "" : R"("keys": {"hitLeft": "q"}, )";
  const std::string text = std::string(R"({"visualOffsetMs": -30, "colorFilter": "protan", "font": "dyslexic", )") +
                           goodKeys + GetParam().bad + "}";
  Write(text);
  std::vector<std::string> warnings;
  Log::SetEnabled(true);
  // The sink gets a view of the line, so each warning is copied into a string that outlives the
  // call. It also holds a reference to the local vector, which is why it is replaced below before
  // the test can end.
  Log::SetSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  const InputSettings s = InputSettings::Load();
  // Both readers go over the same file, and neither may give up its own good members because of a
  // bad value that belongs to the other.
  const ExtraSettings extra = ExtraSettings::Load();
  Log::SetSink({});
  Log::SetEnabled(false);

  EXPECT_EQ(s.visualOffsetMs, -30) << "a good member next to the bad one";
  EXPECT_EQ(extra.colorFilter, ColorVision::Protan);
  EXPECT_EQ(extra.font, EnumFonts::Dyslexic);
  if (!keysCase) {
    EXPECT_EQ(s.keys.KeyFor(KeyAction::HitLeft), KeyCode::Q);
  }
  EXPECT_TRUE(fs::exists(ExtraSettings::FilePath())) << "not set aside for one value";
  EXPECT_FALSE(fs::exists(ExtraSettings::FilePath() + ".unreadable"));
  ASSERT_FALSE(warnings.empty());
  // The first warning must be about the bad member, so the good members have to be read without a
  // warning ahead of it.
  EXPECT_NE(warnings.front().find(GetParam().named), std::string::npos) << warnings.front();
}

// 251 is one past the range. A calibration result beyond the limit is cut to 250, but a file value
// beyond it is dropped for the default. "hyper" is no key name at all, while "return" is a real
// key that may not be bound, and both cost only the action they were meant for.
INSTANTIATE_TEST_SUITE_P(
    Files, InputSettingsBadValueTest,
    ::testing::Values(BadValueCase{"OffsetTooLarge", R"("audioOffsetMs": 251)", "\"audioOffsetMs\""},
                      BadValueCase{"OffsetNotWhole", R"("audioOffsetMs": 12.5)", "\"audioOffsetMs\""},
                      BadValueCase{"OffsetAString", R"("audioOffsetMs": "40")", "\"audioOffsetMs\""},
                      BadValueCase{"UnknownKey", R"("keys": {"hitLeft": "hyper", "hitRight": "d"})", "\"hitLeft\""},
                      BadValueCase{"UnbindableKey", R"("keys": {"restart": "return"})", "\"restart\""},
                      BadValueCase{"NoKey", R"("keys": {"restart": "none"})", "\"restart\""},
                      BadValueCase{"TwoActionsOneKey", R"("keys": {"hitLeft": "a", "hitRight": "a"})", "two actions"},
                      BadValueCase{"KeysNotAnObject", R"("keys": "arrows")", "\"keys\""}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(InputSettingsFileTest, OfTwoActionsOnOneKeyTheFirstKeepsItAndTheOtherItsDefault) {
  Write(R"({"keys": {"hitLeft": "a", "hitRight": "a"}})");
  const InputSettings s = InputSettings::Load();
  EXPECT_EQ(s.keys.KeyFor(KeyAction::HitLeft), KeyCode::A);
  EXPECT_NE(s.keys.KeyFor(KeyAction::HitRight), KeyCode::A);
}

// A file that is not settings at all is set aside; a second such file never replaces the first copy.
TEST_F(InputSettingsFileTest, FilesThatAreNoSettingsAreKeptAsideInNumberedCopies) {
  // Four ways of not being settings: broken JSON, valid JSON that is an array and not an object,
  // nesting too deep to accept, and braces that never close.
  const std::string texts[] = {"{audioOffsetMs: 40", "[40]",
                               std::string(30000, '[') + std::string(30000, ']'),  // under the size cap
                               std::string(20, '{') };
  std::vector<std::string> expected;
  for (size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(i);
    Write(texts[i]);
    const InputSettings s = InputSettings::Load();
    EXPECT_EQ(s.audioOffsetMs, 0);
    EXPECT_EQ(s.keys, KeyBindings::Defaults());
    // The file is moved, not copied, so the path is free again and the next round starts from a
    // clean state.
    EXPECT_FALSE(fs::exists(ExtraSettings::FilePath()));
    // The first copy has no number and the later ones count from 2: round 0 gives ".unreadable",
    // round 1 ".unreadable.2" and round 3 ".unreadable.4".
    const std::string aside = ExtraSettings::FilePath() + ".unreadable" + (i == 0 ? "" : "." + std::to_string(i + 1));
    std::ifstream in(aside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), texts[i]) << aside << " kept as it was";
  }
  std::ifstream first(ExtraSettings::FilePath() + ".unreadable");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), texts[0]) << "the first copy is still there";
}

// Runs `body` on a thread with a 1 MB stack, what threads get on phones: recursion as deep as a
// file's nesting, which the 8 MB of a desktop's main thread can hide, runs off its end.
void OnASmallStack(const std::function<void()>& body) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  // 1u << 20 is 1,048,576 bytes.
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 1u << 20), 0);
  pthread_t thread;
  // pthread_create takes a plain function pointer, so the lambda captures nothing and gets the
  // body through its argument.
  const auto run = [](void* f) -> void* {
    (*static_cast<const std::function<void()>*>(f))();
    return nullptr;
  };
  // The const_cast is there only because the thread's argument is a void*; the lambda casts it
  // back to const before calling.
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
  // Waiting here keeps `body` alive for as long as the thread uses it, and lets the caller look at
  // the file knowing the work is done.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Deep unknown members are refused when read, before anything re-writes them (re-writing a deep tree
// recursed off the end of the stack).
TEST_F(InputSettingsFileTest, ADeeplyNestedUnknownMemberNeverReachesTheWriter) {
  // The text is well-formed JSON, so only the depth of 30000 arrays speaks against it. Load() sets
  // the whole file aside, and the Save() after it writes a new file that holds the 10 and none of
  // the deep member.
  Write(R"({"audioOffsetMs": 20, "fromElsewhere": )" + std::string(30000, '[') + std::string(30000, ']') + "}");
  OnASmallStack([] {
    InputSettings s = InputSettings::Load();
    s.audioOffsetMs = 10;
    s.Save();
  });
  EXPECT_EQ(Read()["audioOffsetMs"], 10);
  EXPECT_TRUE(fs::exists(ExtraSettings::FilePath() + ".unreadable"));
}

// --- the screens in the settings tab ------------------------------------------------------------

class TimingAndKeysScreenTest : public SettingsFixture {
 protected:
  // keysTaken is static and outlives the scene. A test that stops while a screen still waits for a
  // key would otherwise hand the flag on to the next test.
  void TearDown() override {
    SettingsFixture::TearDown();
    KeyBindings::keysTaken = false;
  }
  // Call this before the other helpers: they work on the parts built here. The event system has to
  // exist before the first frame, and that frame lets the new objects run once before a test
  // presses anything.
  scenes::TimingParts& Open() {
    Build();
    ui::CreateEventSystem(*scene_);
    Frame();
    return parts_.timing;
  }
  // Frames as the host runs them, with the clock moving on (the screens and the event system tell
  // one frame's presses from the next by the frame count).
  void Tick() {
    Time::Advance(1.0f / 60.0f);
    scene_->Update();
    scene_->LateUpdate();
  }
  void Frame() {
    Input::BeginFrame();
    Tick();
  }
  // Press and release take a frame each, so the screens see the key go down in one frame and the
  // same key can be pressed afresh later.
  void PressKey(KeyCode key) {
    Input::BeginFrame();
    Input::FeedKey(key, true);
    Tick();
    Input::BeginFrame();
    Input::FeedKey(key, false);
    Tick();
  }
  // Presses the button by call, without a pointer, then runs one frame so that the screens can
  // react to it.
  void Click(ui::Button* b) {
    b->Press();
    Frame();
  }
  ControlsPanel* Controls() { return parts_.timing.controls; }
  // What the settings hold, as opposed to KeyBindings::Active(), which is what the game obeys; the
  // tests check that the two move together.
  const KeyBindings& Bound() { return parts_.timing.inputSettings->Values().keys; }
};

TEST_F(TimingAndKeysScreenTest, PressingAKeyForAnActionBindsItAndAKeyInUseSwaps) {
  scenes::TimingParts& t = Open();
  Click(t.keysButton);
  ASSERT_TRUE(Controls()->IsOpen());
  EXPECT_TRUE(KeyBindings::OverlayHoldsBackKey()) << "Escape is the screen's now, not the phone's";
  Click(Controls()->actionButtons[static_cast<std::size_t>(KeyAction::HitLeft)]);
  ASSERT_TRUE(Controls()->Waiting());
  EXPECT_TRUE(KeyBindings::keysTaken) << "the key to come is no hit";
  PressKey(KeyCode::A);
  EXPECT_FALSE(Controls()->Waiting());
  EXPECT_EQ(Bound().KeyFor(KeyAction::HitLeft), KeyCode::A);
  EXPECT_EQ(KeyBindings::Active().KeyFor(KeyAction::HitLeft), KeyCode::A) << "in force at once";
  EXPECT_EQ(Controls()->actionLabels[0]->text(), "Hit left: A");

  // HitLeft holds A from the step before, so Restart takes A and HitLeft gets Restart's R in
  // exchange.
  Click(Controls()->actionButtons[static_cast<std::size_t>(KeyAction::Restart)]);
  PressKey(KeyCode::A);
  EXPECT_EQ(Bound().KeyFor(KeyAction::Restart), KeyCode::A);
  EXPECT_EQ(Bound().KeyFor(KeyAction::HitLeft), KeyCode::R) << "swapped";
  // The arrows are keys to bind while waiting, not focus moves.
  Click(Controls()->actionButtons[static_cast<std::size_t>(KeyAction::Pause)]);
  // Pause takes the down arrow from HitCenterSecond, which receives Escape, a key the player could
  // not have given it directly.
  PressKey(KeyCode::DownArrow);
  EXPECT_EQ(Bound().KeyFor(KeyAction::Pause), KeyCode::DownArrow);
  EXPECT_EQ(Bound().KeyFor(KeyAction::HitCenterSecond), KeyCode::Escape);
}

// Escape means two things here: the first press ends only the wait, the second closes the screen.
// A refused key such as Return does neither, it just puts a message in the status text.
TEST_F(TimingAndKeysScreenTest, EscapeCancelsTheWaitThenLeavesTheScreen) {
  scenes::TimingParts& t = Open();
  Click(t.keysButton);
  Click(Controls()->actionButtons[0]);
  PressKey(KeyCode::Return);
  EXPECT_TRUE(Controls()->Waiting()) << "Return keeps its own job; the wait goes on";
  EXPECT_NE(Controls()->statusText->text().find("That key keeps its own job."), std::string::npos);
  PressKey(KeyCode::Escape);
  EXPECT_FALSE(Controls()->Waiting());
  EXPECT_TRUE(Controls()->IsOpen());
  EXPECT_EQ(Bound(), KeyBindings::Defaults()) << "cancelled: nothing changed";
  EXPECT_FALSE(KeyBindings::keysTaken);
  EXPECT_FALSE(fs::exists(ExtraSettings::FilePath())) << "nothing written either";
  // The press is written out, not sent through PressKey, because the state has to be checked
  // between the frame of the press and the frame of the release.
  Input::BeginFrame();
  Input::FeedKey(KeyCode::Escape, true);
  Tick();
  EXPECT_FALSE(Controls()->IsOpen());
  EXPECT_FALSE(Controls()->screen->activeSelf());
  EXPECT_TRUE(KeyBindings::OverlayHoldsBackKey()) << "the phone's back key waits out the frame it closed in";
  Input::BeginFrame();
  Input::FeedKey(KeyCode::Escape, false);
  Tick();
  EXPECT_FALSE(KeyBindings::OverlayHoldsBackKey());
}

TEST_F(TimingAndKeysScreenTest, ABindingAndTheOffsetsSurviveARestartAndDefaultsRestore) {
  {
    // This reference lives in a block of its own, so nothing can use it once the scene it belongs
    // to is gone.
    scenes::TimingParts& t = Open();
    Click(t.keysButton);
    Click(Controls()->actionButtons[static_cast<std::size_t>(KeyAction::HitRight)]);
    PressKey(KeyCode::D);
    Click(Controls()->doneButton);
    EXPECT_FALSE(Controls()->IsOpen());
    // Each press moves an offset by 5 ms, so three presses show +15 ms and a single one on the
    // other row -5 ms.
    for (int i = 0; i < 3; ++i) Click(t.audioPlus);
    Click(t.visualMinus);
    EXPECT_EQ(t.audioValue->text(), "+15 ms");
    EXPECT_EQ(t.visualValue->text(), "-5 ms");
  }
  // Destroying the scene plays the part of quitting the game: from here on the values can come
  // only from the file.
  scene_.reset();
  EXPECT_EQ(KeyBindings::Active(), KeyBindings::Defaults()) << "a closed scene leaves no binding behind";
  // A new launch reads the file.
  scenes::TimingParts& t = Open();
  EXPECT_EQ(Bound().KeyFor(KeyAction::HitRight), KeyCode::D);
  EXPECT_EQ(KeyBindings::Active().KeyFor(KeyAction::HitRight), KeyCode::D);
  EXPECT_EQ(t.inputSettings->Values().audioOffsetMs, 15);
  EXPECT_EQ(t.visualValue->text(), "-5 ms");
  Click(t.keysButton);
  Click(Controls()->defaultsButton);
  EXPECT_EQ(Bound(), KeyBindings::Defaults());
  // Loaded afresh from disk, which shows that the defaults button saves at once and does not wait
  // for the screen to close.
  EXPECT_EQ(InputSettings::Load().keys, KeyBindings::Defaults());
}

TEST_F(TimingAndKeysScreenTest, WhileAScreenIsOpenTheRunsKeysAreNotTheRuns) {
  scenes::TimingParts& t = Open();
  // Asks between the key going down and coming up, with no tick in between. The open screen
  // therefore never handles the R itself, and the answer depends only on whether a screen holds
  // the keys.
  auto restartAsked = [] {
    Input::BeginFrame();
    Input::FeedKey(KeyCode::R, true);
    const bool asked = KeyBindings::ActionDown(KeyAction::Restart);
    Input::FeedKey(KeyCode::R, false);
    return asked;
  };
  EXPECT_TRUE(restartAsked());
  Click(t.keysButton);
  EXPECT_FALSE(restartAsked()) << "R in the keys screen restarts no run behind it";
  Click(Controls()->doneButton);
  // One more frame goes by before asking again, so the check does not depend on whether R comes
  // back in the very frame the screen closed.
  Frame();
  EXPECT_TRUE(restartAsked());
  Click(t.calibrateButton);
  EXPECT_FALSE(restartAsked());
}

// Sixty steps of 5 ms would come to 300, so the last ten presses must have no effect. They all
// fall between two frames, so the limit has to be kept at each press and not by a later update.
TEST_F(TimingAndKeysScreenTest, TheOffsetsStopAtTheirRange) {
  scenes::TimingParts& t = Open();
  for (int i = 0; i < 60; ++i) t.audioPlus->Press();
  for (int i = 0; i < 60; ++i) t.visualMinus->Press();
  Frame();
  EXPECT_EQ(t.inputSettings->Values().audioOffsetMs, 250);
  EXPECT_EQ(t.inputSettings->Values().visualOffsetMs, -250);
}

// Walks the focus from the slider above the rows down to the save button below them. Down from the
// plus button lands on the next row's minus button, and closing a screen gives the focus back to
// the button that opened it, so the walk can go on from there.
TEST_F(TimingAndKeysScreenTest, TheRowsAreReachedWithTheKeyboardAndOpenTheScreens) {
  scenes::TimingParts& t = Open();
  auto* es = ui::EventSystem::current();
  ASSERT_NE(es, nullptr);
  es->SetSelectedGameObject(parts_.voiceSlider->gameObject());
  PressKey(KeyCode::DownArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), t.audioMinus->gameObject());
  PressKey(KeyCode::RightArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), t.audioPlus->gameObject());
  PressKey(KeyCode::DownArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), t.visualMinus->gameObject());
  PressKey(KeyCode::DownArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), t.calibrateButton->gameObject());
  PressKey(KeyCode::Return);
  EXPECT_EQ(t.calibration->CurrentPhase(), CalibrationPanel::Phase::Ready);
  EXPECT_EQ(es->currentSelectedGameObject(), t.calibration->startButton->gameObject());
  PressKey(KeyCode::Escape);
  EXPECT_EQ(t.calibration->CurrentPhase(), CalibrationPanel::Phase::Closed);
  EXPECT_EQ(es->currentSelectedGameObject(), t.calibrateButton->gameObject()) << "back where it was opened";
  PressKey(KeyCode::DownArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), t.keysButton->gameObject());
  PressKey(KeyCode::DownArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), parts_.saveButton->gameObject());
}

// Tapping takes over the keys, the arrow navigation and the click sound. Cancelling has to give
// back all three, or the menu behind would stay deaf to the arrows, and it must leave the offset
// at 0.
TEST_F(TimingAndKeysScreenTest, CancellingTheCalibrationChangesNothing) {
  scenes::TimingParts& t = Open();
  Click(t.calibrateButton);
  Click(t.calibration->startButton);
  ASSERT_EQ(t.calibration->CurrentPhase(), CalibrationPanel::Phase::Tapping);
  EXPECT_TRUE(KeyBindings::keysTaken);
  EXPECT_FALSE(ui::EventSystem::current()->sendNavigationEvents) << "the arrows are taps now";
  Click(t.calibration->cancelButton);
  EXPECT_EQ(t.calibration->CurrentPhase(), CalibrationPanel::Phase::Closed);
  EXPECT_FALSE(KeyBindings::keysTaken);
  EXPECT_TRUE(ui::EventSystem::current()->sendNavigationEvents);
  EXPECT_EQ(t.inputSettings->Values().audioOffsetMs, 0);
  EXPECT_FALSE(t.calibration->clickSource->isPlaying());
}

}  // namespace
}  // namespace tt::game

namespace tt::game {
namespace {

// --- texts and pictures that name keys ----------------------------------------------------------

class KeyNamesFollowTest : public ::testing::Test {
 protected:
  // Active() hands out the one shared set of bindings for writing, so a test's changes last until
  // they are put back here.
  void TearDown() override { KeyBindings::Active() = KeyBindings::Defaults(); }
};

TEST_F(KeyNamesFollowTest, TheHelpTextNamesTheBoundKeysAndIsUnchangedWithTheDefaults) {
  KeyNamesInText names;
  names.defaultText = "Intro.\n\nKeyboard: Left, Up or Down, Right arrows hit. Escape pauses. R restarts.\nTouch: tap.";
  // With the defaults the wording comes back exactly as given, not rebuilt from the key names.
  EXPECT_EQ(names.Compose(KeyBindings::Defaults()), names.defaultText);
  KeyBindings keys = KeyBindings::Defaults();
  keys.Bind(KeyAction::HitLeft, KeyCode::A);
  keys.Bind(KeyAction::Pause, KeyCode::P);
  const std::string text = names.Compose(keys);
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with these words. The keyboard line is composed anew as a whole: keys still at their default
  // show as arrow signs, not as the words "Up" or "Right".
  EXPECT_EQ(text.rfind("Intro.\n\nKeyboard: A, ↑ or ↓, → hit the left, centre and right zones. P pauses", 0), 0u)
      << text;
  EXPECT_NE(text.find("R restarts the run."), std::string::npos);
  // The line break and "Touch: tap." make 12 characters, so this compares the end of the text.
  EXPECT_EQ(text.substr(text.size() - 12), "\nTouch: tap.") << "the other lines stay";
}

// The info screen's paragraphs are translated; only its keyboard paragraph names the bound keys,
// and it goes back to its translation when the defaults return, whatever language is in force.
TEST_F(KeyNamesFollowTest, ALocalizedHelpTextSwapsOnlyItsKeyboardParagraph) {
  Scene scene("help", 1);
  ui::Canvas* canvas = ui::CreateCanvas(scene, "Canvas");
  ui::Text* label = ui::CreateText(scene, canvas->gameObject(), "Help", "", nullptr, 20);
  TextSO intro, keyboard;
  intro.english = "Intro.";
  intro.german = "Einleitung.";
  keyboard.english = "Keyboard: arrows.";
  keyboard.german = "Tastatur: Pfeile.";
  auto* paragraphs = label->gameObject()->AddComponent<TextLanguageParts>();
  // The separator is a part of its own without a translation, which puts the keyboard paragraph at
  // index 2, the number given to keyboardPart below.
  paragraphs->parts = {{&intro, ""}, {nullptr, "\n"}, {&keyboard, ""}};
  auto* names = label->gameObject()->AddComponent<KeyNamesInText>();
  names->text = label;
  names->paragraphs = paragraphs;
  names->keyboardPart = 2;
  // Set before the scene is activated, so that the first text put together is already the German
  // one.
  SaveData::current().language = static_cast<int>(EnumLanguages::German);
  scene.Activate();
  auto frame = [&scene] {
    scene.Update();
    scene.LateUpdate();
  };
  frame();
  EXPECT_EQ(label->text(), "Einleitung.\nTastatur: Pfeile.");
  // Once a key differs from its default, the keyboard paragraph is composed in English even while
  // German is in force; the intro keeps its translation.
  KeyBindings::Active().Bind(KeyAction::HitLeft, KeyCode::A);
  frame();
  EXPECT_EQ(label->text().rfind("Einleitung.\nKeyboard: A, ", 0), 0u) << label->text();
  // No frame runs between the event and the check, so the label has to be rebuilt while the event
  // is handled. The saved language is still German here, so the English text comes from the value
  // the event carries.
  LanguageSettings::OnLanguageChange.Raise(EnumLanguages::English);
  EXPECT_EQ(label->text().rfind("Intro.\nKeyboard: A, ", 0), 0u) << label->text();
  KeyBindings::Active() = KeyBindings::Defaults();
  frame();
  EXPECT_EQ(label->text(), "Intro.\nKeyboard: arrows.");
  // The save data is shared and the fixture's TearDown resets only the bindings, so the language
  // is put back by hand.
  SaveData::current().language = static_cast<int>(EnumLanguages::English);
}

TEST_F(KeyNamesFollowTest, TheTutorialsKeyCapsShowTheirArrowsOrTheBoundKeys) {
  Scene scene("caps", 1);
  ui::Canvas* canvas = ui::CreateCanvas(scene, "Canvas");
  ui::Image* image = ui::CreateImage(scene, canvas->gameObject(), "Caps", Color::white());
  // The two sprites stay empty; the test compares only which of them the image points to.
  auto arrows = std::make_shared<Sprite>();
  auto blank = std::make_shared<Sprite>();
  image->sprite = arrows;
  auto* caps = image->gameObject()->AddComponent<KeyCapLabels>();
  caps->image = image;
  caps->defaultArt = arrows;
  caps->blankArt = blank;
  caps->count = 2;
  caps->actions = {KeyAction::HitCenter, KeyAction::HitCenterSecond};
  for (auto& label : caps->labels) label = ui::CreateText(scene, image->gameObject(), "Name", "", nullptr, 20);
  scene.Activate();
  auto frame = [&scene] {
    scene.Update();
    scene.LateUpdate();
  };
  frame();
  EXPECT_EQ(image->sprite, arrows);
  EXPECT_EQ(caps->labels[0]->text(), "");
  // One changed key is enough to swap the whole picture for the blank one. The first cap has kept
  // its key, but its arrow was part of the old picture, so it now needs "↑" as a text.
  KeyBindings::Active().Bind(KeyAction::HitCenterSecond, KeyCode::S);
  frame();
  EXPECT_EQ(image->sprite, blank);
  EXPECT_EQ(caps->labels[0]->text(), "↑");
  EXPECT_EQ(caps->labels[1]->text(), "S");
  image->SetEnabled(false);
  frame();
  EXPECT_FALSE(caps->labels[0]->enabled()) << "the words are drawn only with the picture";
  image->SetEnabled(true);
  // Going back to the defaults restores the drawn arrows, and the labels must be emptied with them
  // or each cap would show its key twice.
  KeyBindings::Active() = KeyBindings::Defaults();
  frame();
  EXPECT_TRUE(caps->labels[1]->enabled());
  EXPECT_EQ(image->sprite, arrows);
  EXPECT_EQ(caps->labels[1]->text(), "");
}

}  // namespace
}  // namespace tt::game
