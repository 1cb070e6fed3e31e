/*
 * Drives NintendoInput through simulated frames and checks the flags it reports. A test feeds
 * buttons or the left stick into the static Input state, the static Poll refreshes the records
 * from it, and the scene's Update pass follows. Many checks compare the whole set of flags at
 * once, so a flag raised by mistake fails just as a missing one does. Besides press and stick
 * edges, the tests cover the platforms that report input, readers early in the pass, and records
 * in more than one scene.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"

namespace tt::game {
namespace {

// The values index the arrays below, so they must stay in the order in which Flags reads the
// getters; kFlags comes last and gives the array size.
enum Flag {
  kLeft,
  kRight,
  kUp,
  kDown,
  kX,
  kY,
  kA,
  kB,
  kPlus,
  kStickLeft,
  kStickRight,
  kStickUp,
  kStickDown,
  kFlags
};

std::array<bool, kFlags> Flags(const NintendoInput& n) {
  return {n.Left(), n.Right(), n.Up(),         n.Down(),        n.X(),        n.Y(),         n.A(),
          n.B(),    n.Plus(),  n.LstickLeft(), n.LstickRight(), n.LstickUp(), n.LstickDown()};
}

std::array<bool, kFlags> Only(Flag f) {
  std::array<bool, kFlags> a{};
  a[static_cast<size_t>(f)] = true;
  return a;
}

constexpr std::array<bool, kFlags> kNone{};

// A scene holding one NintendoInput, stepped the way the host steps a frame.
class NintendoInputTest : public ::testing::Test {
 protected:
  // Input and the requested platform are process-wide, so a button left held or a Switch request
  // would carry over into the next test.
  void TearDown() override {
    Input::Reset();
    PlatformSettings::requestedPlatform = EnumPlatform::Mobile;
  }

  NintendoInput* Build(EnumPlatform platform) {
    // The request is in place before the component exists, so it holds however early the component
    // looks at it.
    PlatformSettings::requestedPlatform = platform;
    input_ = scene_.CreateGameObject("Nintendo")->AddComponent<NintendoInput>();
    scene_.Activate();
    return input_;
  }

  // Starts a frame, lets `feed` set the controller, then refreshes the record before the Update pass.
  template <class Feed>
  void Frame(Feed feed) {
    // The order matters: BeginFrame precedes the feed so that what is fed counts as new in this
    // frame, and Poll precedes Update so that components reading the record during the pass find
    // this frame's values.
    Input::BeginFrame();
    feed();
    NintendoInput::Poll();
    scene_.Update();
  }
  void Stick(float x, float y) {
    Frame([&] { Input::FeedLeftStick({x, y}); });
  }

  Scene scene_{"test", 1};
  NintendoInput* input_ = nullptr;
};

struct ButtonCase {
  GamepadButton button;
  Flag flag;
};

// Face buttons go by their place on the pad: A right, B bottom, X top, Y left.
const ButtonCase kButtons[] = {
    {GamepadButton::DpadLeft, kLeft}, {GamepadButton::DpadRight, kRight}, {GamepadButton::DpadUp, kUp},
    {GamepadButton::DpadDown, kDown}, {GamepadButton::FaceRight, kA},     {GamepadButton::FaceBottom, kB},
    {GamepadButton::FaceTop, kX},     {GamepadButton::FaceLeft, kY},      {GamepadButton::Start, kPlus},
};

// Per button the sequence is press, hold, release, press, giving flag, none, none, flag. The last
// release lets the next button start with nothing held.
TEST_F(NintendoInputTest, EachButtonIsTrueOnlyInTheFrameItWentDown) {
  Build(EnumPlatform::Switch);
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(static_cast<int>(c.button));
    Frame([&] { Input::FeedButton(c.button, true); });
    EXPECT_EQ(Flags(*input_), Only(c.flag));
    Frame([] {});  // still held
    EXPECT_EQ(Flags(*input_), kNone);
    Frame([&] { Input::FeedButton(c.button, false); });
    EXPECT_EQ(Flags(*input_), kNone);
    Frame([&] { Input::FeedButton(c.button, true); });  // a second press counts again
    EXPECT_EQ(Flags(*input_), Only(c.flag));
    Frame([&] { Input::FeedButton(c.button, false); });
  }
}

TEST_F(NintendoInputTest, TwoButtonsInOneFrameAreBothReported) {
  Build(EnumPlatform::Switch);
  Frame([] {
    Input::FeedButton(GamepadButton::FaceRight, true);
    Input::FeedButton(GamepadButton::FaceLeft, true);
  });
  auto expected = Only(kA);
  expected[kY] = true;
  EXPECT_EQ(Flags(*input_), expected);
}

struct StickStep {
  float x, y;
  std::array<bool, kFlags> expected;
};

struct StickCase {
  const char* name;
  std::vector<StickStep> steps;
};

class StickTest : public NintendoInputTest, public ::testing::WithParamInterface<StickCase> {};

// The steps of one case run on the same record, so whether a push counts depends on the steps
// before it; a new case starts with a fresh fixture.
TEST_P(StickTest, OnePushGivesOneEdge) {
  Build(EnumPlatform::Switch);
  const auto& steps = GetParam().steps;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    Stick(steps[i].x, steps[i].y);
    EXPECT_EQ(Flags(*input_), steps[i].expected);
  }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The figures bracket the limits: 0.5 counts as a push and 0.49 does not, while a pushed stick is
// still held at 0.4 and free again at 0.2. The longer axis picks the direction, so (0.3, 0.8) is
// up, and the tie (0.7, -0.7) goes to the horizontal one. The push after the NaN frame must be
// reported, so NaN may not leave the stick marked as pushed. The case names become part of the
// test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Pushes, StickTest,
    ::testing::Values(
        StickCase{"four_directions",
                  {{-1, 0, Only(kStickLeft)},
                   {0, 0, kNone},
                   {1, 0, Only(kStickRight)},
                   {0, 0, kNone},
                   {0, 1, Only(kStickUp)},
                   {0, 0, kNone},
                   {0, -1, Only(kStickDown)},
                   {0, 0, kNone}}},
        StickCase{"held_does_not_repeat",
                  {{-1, 0, Only(kStickLeft)}, {-1, 0, kNone}, {-1, 0, kNone}, {-0.8f, 0, kNone}}},
        // Swinging round the rim without coming back is still the same push.
        StickCase{"rolled_to_another_side", {{-1, 0, Only(kStickLeft)}, {0, 1, kNone}, {1, 0, kNone}}},
        // Easing off to between the two thresholds does not free the stick; coming back further does.
        StickCase{"release_needs_the_centre",
                  {{-1, 0, Only(kStickLeft)},
                   {-0.4f, 0, kNone},
                   {-1, 0, kNone},
                   {-0.2f, 0, kNone},
                   {-1, 0, Only(kStickLeft)}}},
        StickCase{"threshold",
                  {{-0.49f, 0, kNone},
                   {0, 0, kNone},
                   {-0.5f, 0, Only(kStickLeft)},
                   {0, 0, kNone},
                   {0, 0.49f, kNone}}},
        StickCase{"dominant_axis",
                  {{0.3f, 0.8f, Only(kStickUp)},
                   {0, 0, kNone},
                   {-0.9f, -0.6f, Only(kStickLeft)},
                   {0, 0, kNone},
                   {0.7f, -0.7f, Only(kStickRight)}}},
        StickCase{"nan_is_not_a_push", {{kNaN, kNaN, kNone}, {-1, 0, Only(kStickLeft)}}}),
    [](const ::testing::TestParamInfo<StickCase>& p) { return p.param.name; });

TEST_F(NintendoInputTest, EveryFlagStaysFalseOnThePhone) {
  Build(EnumPlatform::Mobile);
  // Press everything at once, hold it, release it and press it again, with the stick pushed about.
  const Vector2 sticks[] = {{-1, 0}, {1, 0}, {0, 0}, {0, 1}, {0, -1}};
  for (int round = 0; round < 2; ++round) {
    for (Vector2 s : sticks) {
      Frame([&] {
        for (const ButtonCase& c : kButtons) Input::FeedButton(c.button, true);
        Input::FeedLeftStick(s);
      });
      EXPECT_EQ(Flags(*input_), kNone);
      Frame([&] {
        for (const ButtonCase& c : kButtons) Input::FeedButton(c.button, false);
      });
      EXPECT_EQ(Flags(*input_), kNone);
    }
  }
}

TEST_F(NintendoInputTest, TheRunningConsoleCountsAsSwitchToo) {
  // The fixture does not restore Application::platform, so the test does it itself, before the
  // expectation. The request stays Mobile, which leaves the running platform as the sole reason
  // for Plus to be reported.
  const RuntimePlatform saved = Application::platform;
  Application::platform = RuntimePlatform::Switch;
  Build(EnumPlatform::Mobile);
  Frame([] { Input::FeedButton(GamepadButton::Start, true); });
  Application::platform = saved;
  EXPECT_TRUE(input_->Plus());
}

// A component created before the record, so its Update runs first in the pass.
class EarlyReader : public Component {
 public:
  // Must be set before the first frame, because Update uses it without a null check.
  NintendoInput* nintendo = nullptr;
  std::vector<bool> seen;
  void Update() override { seen.push_back(nintendo->A()); }
};

TEST_F(NintendoInputTest, ReadersEarlierInThePassSeeThisFramesPress) {
  auto* reader = scene_.CreateGameObject("Reader")->AddComponent<EarlyReader>();
  reader->nintendo = Build(EnumPlatform::Switch);
  // Three frames, idle, press and hold, give false, true, false. Were the record refreshed in its
  // own Update, the reader would run before it and see false, false, true.
  Frame([] {});
  Frame([] { Input::FeedButton(GamepadButton::FaceRight, true); });
  Frame([] {});
  EXPECT_EQ(reader->seen, (std::vector<bool>{false, true, false}));
}

TEST_F(NintendoInputTest, EveryLiveRecordIsRefreshedAndADestroyedOneIsForgotten) {
  Build(EnumPlatform::Switch);
  NintendoInput* second = nullptr;
  {
    Scene other("other", 1);
    second = other.CreateGameObject("Nintendo")->AddComponent<NintendoInput>();
    other.Activate();
    // Frame updates scene_ but not the other scene, so the second record can only have got its X
    // from Poll, which reaches records across scenes.
    Frame([] { Input::FeedButton(GamepadButton::FaceTop, true); });
    EXPECT_TRUE(input_->X());
    EXPECT_TRUE(second->X());
  }
  // The other scene is gone; polling must not touch its record any more.
  Frame([] { Input::FeedButton(GamepadButton::FaceBottom, true); });
  EXPECT_TRUE(input_->B());
}

}  // namespace
}  // namespace tt::game
