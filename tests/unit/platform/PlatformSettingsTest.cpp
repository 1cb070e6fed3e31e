/*
 * Checks how the platform is decided, how the build settings silence the log, and which
 * platform-only controls end up shown. The inputs are static members shared by the whole process,
 * so a test writes them before it creates the component that reads them, and the common fixture
 * resets them afterwards. Scene tests add their component, activate the scene and then read the
 * outcome; the control tests also need one update. The expected control layouts are plain records
 * of flags compared as a whole.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/platform/BuildSettings.h"
#include "game/phone/shell/DisableStuffOnPlatform.h"
#include "game/platform/PlatformSettings.h"

namespace tt::game {
namespace {

// Puts the process-wide settings back, whatever a test changed.
class PlatformFixture : public ::testing::Test {
 protected:
  // BuildSettings can leave the log switched off and a test can replace the platform, so without
  // this reset the next test in the process would inherit both.
  void TearDown() override {
    PlatformSettings::requestedPlatform = EnumPlatform::Mobile;
    Application::platform = savedPlatform_;
    BuildSettings::keepLogging = false;
    Log::SetSink({});
    Log::SetEnabled(true);
  }
  // Captured when the fixture object is constructed. GoogleTest makes a new one for each test
  // before its body runs, so this is the value from before the test's own change.
  RuntimePlatform savedPlatform_ = Application::platform;
};

struct DetectCase {
  EnumPlatform requested;
  RuntimePlatform running;
  EnumPlatform expected;
};

// PlatformFixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class DetectTest : public PlatformFixture, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(DetectTest, DecidesAtCreation) {
  // Both inputs must be set before AddComponent, because the decision is taken when the component
  // is created.
  PlatformSettings::requestedPlatform = GetParam().requested;
  Application::platform = GetParam().running;
  Scene scene("test", 1);
  auto* settings = scene.CreateGameObject("Platform")->AddComponent<PlatformSettings>();
  scene.Activate();
  EXPECT_EQ(settings->Platform(), GetParam().expected);
}

// A requested Switch wins on the desktop, and running on a Switch wins over a requested Mobile.
// With Mobile requested, the other running platforms listed give Mobile.
INSTANTIATE_TEST_SUITE_P(
    Platforms, DetectTest,
    ::testing::Values(DetectCase{EnumPlatform::Mobile, RuntimePlatform::Desktop, EnumPlatform::Mobile},
                      DetectCase{EnumPlatform::Switch, RuntimePlatform::Desktop, EnumPlatform::Switch},
                      DetectCase{EnumPlatform::Mobile, RuntimePlatform::Android, EnumPlatform::Mobile},
                      DetectCase{EnumPlatform::Mobile, RuntimePlatform::Editor, EnumPlatform::Mobile},
                      DetectCase{EnumPlatform::Mobile, RuntimePlatform::Switch, EnumPlatform::Switch}));

TEST_F(PlatformFixture, ThePlatformNeverChangesAfterCreation) {
  PlatformSettings::requestedPlatform = EnumPlatform::Switch;
  Scene scene("test", 1);
  auto* settings = scene.CreateGameObject("Platform")->AddComponent<PlatformSettings>();
  scene.Activate();
  // The request changes only after activation, and the update that follows gives the component a
  // frame in which it could wrongly pick the new value up.
  PlatformSettings::requestedPlatform = EnumPlatform::Mobile;
  scene.Update();
  EXPECT_EQ(settings->Platform(), EnumPlatform::Switch);
}

// Builds a scene with BuildSettings and reports what "saved" and "load" wrote afterwards.
std::vector<std::string> LogAfterBuildSettings() {
  std::vector<std::string> written;
  // Switched on first, so that an empty result can only come from BuildSettings and not from a log
  // that was already off.
  Log::SetEnabled(true);
  Log::SetSink([&](LogLevel, std::string_view m) { written.emplace_back(m); });
  Scene scene("test", 1);
  scene.CreateGameObject("Build")->AddComponent<BuildSettings>();
  scene.Activate();
  Log::Info("saved");
  Log::Info("load");
  // The sink writes into the local vector by reference, so it has to go before the function
  // returns. The enabled state is left as BuildSettings set it, which lets the caller check it.
  Log::SetSink({});
  return written;
}

TEST_F(PlatformFixture, BuildSettingsSilencesTheLog) {
  EXPECT_TRUE(LogAfterBuildSettings().empty());
  EXPECT_FALSE(Log::Enabled());
}

TEST_F(PlatformFixture, BuildSettingsKeepsTheLogWhenAskedTo) {
  BuildSettings::keepLogging = true;
  EXPECT_EQ(LogAfterBuildSettings(), (std::vector<std::string>{"saved", "load"}));
}

TEST_F(PlatformFixture, BuildFlagsStartClosed) {
  // Constructed outside a scene, so these are the members' initial values with no activation
  // behind them.
  const BuildSettings flags;
  EXPECT_FALSE(flags.enableAllTracks);
  EXPECT_FALSE(flags.enableAllModes);
  EXPECT_FALSE(flags.enableAllLevels);
}

// Which of the platform-only elements are shown.
struct Shown {
  // Read and the expected layouts fill this by position: a new or moved member has to be changed
  // in all of them in the same order.
  bool orientationLabel, orientationButton, panelMusicPlayerButton, panelMusicPlayerLogo, vibrationSlider,
      vibrationToggle, interpolationLabel, interpolationToggle, versionNumber;
  bool operator==(const Shown&) const = default;
};

// The platform-only elements in a small scene; every element starts in the state given.
class DisableStuffTest : public PlatformFixture {
 protected:
  // May be called repeatedly in one test: the new scene replaces the old one, and stuff_ is
  // pointed at the new component before it is used again.
  void Build(EnumPlatform platform, bool startActive) {
    PlatformSettings::requestedPlatform = platform;
    scene_ = std::make_unique<Scene>("test", 1);
    auto* settings = scene_->CreateGameObject("Platform")->AddComponent<PlatformSettings>();
    stuff_ = scene_->CreateGameObject("Stuff")->AddComponent<DisableStuffOnPlatform>();
    stuff_->platformSettings = settings;
    // Addresses of the component's own pointer members, so the loop can create an object for each
    // and store it there. They must be filled before activation.
    GameObject** slots[] = {
        &stuff_->orientationLabel,     &stuff_->orientationButton,   &stuff_->panelMusicPlayerButton,
        &stuff_->panelMusicPlayerLogo, &stuff_->vibrationSlider,     &stuff_->vibrationToggle,
        &stuff_->interpolationLabel,   &stuff_->interpolationToggle, &stuff_->versionNumber};
    for (GameObject** slot : slots) {
      *slot = scene_->CreateGameObject("element");
      (*slot)->SetActive(startActive);
    }
    scene_->Activate();
    scene_->Update();  // Start runs before the first frame
  }

  Shown Read() const {
    return {stuff_->orientationLabel->activeSelf(),       stuff_->orientationButton->activeSelf(),
            stuff_->panelMusicPlayerButton->activeSelf(), stuff_->panelMusicPlayerLogo->activeSelf(),
            stuff_->vibrationSlider->activeSelf(),        stuff_->vibrationToggle->activeSelf(),
            stuff_->interpolationLabel->activeSelf(),     stuff_->interpolationToggle->activeSelf(),
            stuff_->versionNumber->activeSelf()};
  }

  std::unique_ptr<Scene> scene_;
  DisableStuffOnPlatform* stuff_ = nullptr;
};

//                                   orient. label/button, panel button/logo, slider, toggle, smoothing x2,
//                                   version
constexpr Shown kConsole{false, false, true, true, true, false, false, false, true};
// The exact opposite of kConsole in each position.
constexpr Shown kPhone{true, true, false, false, false, true, true, true, false};

TEST_F(DisableStuffTest, ConsoleShowsItsOwnControls) {
  // Both starting states are needed: a component that only hid elements would pass with true and
  // fail with false, where some have to be switched on.
  for (bool startActive : {true, false}) {
    SCOPED_TRACE(startActive);
    Build(EnumPlatform::Switch, startActive);
    EXPECT_EQ(Read(), kConsole);
  }
}

TEST_F(DisableStuffTest, PhoneShowsItsOwnControls) {
  for (bool startActive : {true, false}) {
    SCOPED_TRACE(startActive);
    Build(EnumPlatform::Mobile, startActive);
    EXPECT_EQ(Read(), kPhone);
  }
}

TEST_F(DisableStuffTest, TheDesignToolKeepsTheDesignersLayoutForThePhone) {
  Application::platform = RuntimePlatform::Editor;
  Build(EnumPlatform::Mobile, true);
  // The elements started active and all nine stay so; with kPhone in force, four of them would be
  // off.
  EXPECT_EQ(Read(), (Shown{true, true, true, true, true, true, true, true, true}));
}

// The exception for the editor covers the phone layout alone: with Switch requested, elements that
// started active are still hidden.
TEST_F(DisableStuffTest, TheDesignToolStillShowsTheConsoleLayout) {
  Application::platform = RuntimePlatform::Editor;
  Build(EnumPlatform::Switch, true);
  EXPECT_EQ(Read(), kConsole);
}

}  // namespace
}  // namespace tt::game
