/*
 * Works the settings tab's controls and checks the values loaded into the panels, the effect heard
 * or requested at once, and what the save file holds before and after the save action. Changes act
 * immediately but stay out of the file until that action writes all of them together. A restart is
 * played by dropping the scene, putting a fresh record in memory and building the tab again.
 * Further tests cover the controls shown per platform, the choice of a page and the window's
 * shape, the last without a scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/settings/AudioSettings.h"
#include "game/settings/CameraSettings.h"
#include "game/settings/InterpolateBallSettings.h"
#include "game/settings/OrientationSettings.h"
#include "game/settings/SaveSettings.h"
#include "game/settings/SettingsTabsManager.h"
#include "game/settings/ShowGirlSettings.h"
#include "game/settings/VibrationSettings.h"
#include "scenes/GameMixer.h"
#include "tests/unit/settings/SettingsFixture.h"

namespace tt::game {
namespace {

using testing_settings::SettingsFixture;

class PanelsTest : public SettingsFixture {};

// Reads a mixer parameter in decibels. The EXPECT matters because 0 dB is a real level, full
// volume, so a name that was not found could otherwise pass for one.
float Level(const char* name) {
  float dB = 0;
  EXPECT_TRUE(scenes::GameMixer().mixer->GetFloat(name, dB));
  return dB;
}

TEST_F(PanelsTest, ANewRecordLoadsIntoThePanelsAndTheMixer) {
  Build();
  Frame();
  EXPECT_FLOAT_EQ(parts_.audioSettings->musicVolume, 0.8f);
  // The default slider value 0.8 becomes 20 log10(0.8), about -1.938 dB. The same formula sends 0
  // to minus infinity, which is what the voice level shows.
  EXPECT_NEAR(Level("MusicVolume"), -1.938f, 0.001f);
  EXPECT_NEAR(Level("SFXVolume"), -1.938f, 0.001f);
  EXPECT_TRUE(std::isinf(Level("VoiceVolume")) && Level("VoiceVolume") < 0) << "voice at 0 is silence";
  EXPECT_FLOAT_EQ(parts_.cameraSettings->cameraMovement, 0.8f);
  EXPECT_FLOAT_EQ(parts_.vibrationSettings->vibration, 0.2f);
  EXPECT_TRUE(parts_.vibrationSettings->vibrationOn);
  EXPECT_EQ(parts_.orientationSettings->orientation, EnumOrientations::Auto);
  EXPECT_TRUE(parts_.showGirlSettings->showGirl);
  EXPECT_TRUE(parts_.interpolateBallSettings->interpolateBall);
}

TEST_F(PanelsTest, NothingIsWrittenUntilTheSaveActionWhichWritesEveryPanelAtOnce) {
  SaveData old;
  // The first language choice ever made saves by itself. With the flag already set, choosing Czech
  // below leaves the file alone, and the check that nothing was written can hold.
  old.LanguageWasChanged(true);
  WriteSave(old);
  Build();
  Frame();
  parts_.musicSlider->SetValue(1.0f);
  EXPECT_FLOAT_EQ(Level("MusicVolume"), 0.0f) << "heard at once";
  parts_.sfxSlider->SetValue(0.5f);
  parts_.voiceSlider->SetValue(0.1f);
  parts_.moveSlider->SetValue(0.0f);
  parts_.zoomSlider->SetValue(0.3f);
  parts_.vibrationToggle->SetIsOn(false);
  parts_.vibrationSlider->SetValue(0.9f);
  parts_.orientationDropdown->SetValue(2);
  parts_.showGirlToggle->SetIsOn(false);
  parts_.interpolateToggle->SetIsOn(false);
  parts_.languageDropdown->SetValue(static_cast<int>(EnumLanguages::Czech));
  Frame();
  // Read from the file, not from memory: it still has the defaults although each control above has
  // moved and a frame has passed.
  const SaveData before = ReadSave();
  EXPECT_FLOAT_EQ(before.musicVolume, 0.8f);
  EXPECT_EQ(before.language, 0);
  EXPECT_EQ(before.orientation, 0);

  parts_.saveButton->onClick.Raise();
  // No frame runs in between, so the click has to write the file before Raise returns.
  const SaveData after = ReadSave();
  EXPECT_EQ(after.language, static_cast<int32_t>(EnumLanguages::Czech));
  EXPECT_EQ(after.orientation, 2);
  EXPECT_FLOAT_EQ(after.musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(after.sfxVolume, 0.5f);
  EXPECT_FLOAT_EQ(after.voiceVolume, 0.1f);
  EXPECT_FLOAT_EQ(after.cameraMovement, 0.0f);
  EXPECT_FLOAT_EQ(after.cameraZoom, 0.3f);
  EXPECT_FLOAT_EQ(after.vibration, 0.9f);
  EXPECT_FALSE(after.VibrationOn());
  EXPECT_FALSE(after.ShowGirl());
  EXPECT_FALSE(after.InterpolateBall());
  // The codings as stored: -1 for vibration and smoothing off, 0 for the girl hidden.
  for (const auto& m : SaveData::Members()) {
    if (m.name == "vibrationOn" || m.name == "interpolateBall") {
      EXPECT_EQ(after.*(m.intField), -1) << m.name;
    }
    if (m.name == "girlAlpha") {
      EXPECT_EQ(after.*(m.intField), 0);
    }
  }

  // A restart opens on the saved values.
  scene_.reset();
  // With an empty record in memory, the values checked below can come only from the file.
  SaveData fresh;
  SaveData::current(&fresh);
  Build();
  Frame();
  EXPECT_EQ(parts_.orientationDropdown->value(), 2);
  EXPECT_EQ(parts_.languageDropdown->value(), static_cast<int>(EnumLanguages::Czech));
  EXPECT_FALSE(parts_.vibrationToggle->isOn());
}

TEST_F(PanelsTest, TheControlsDifferByPlatform) {
  struct Case {
    EnumPlatform platform;
    bool phone;
  } cases[] = {{EnumPlatform::Mobile, true}, {EnumPlatform::Switch, false}};
  for (const Case& c : cases) {
    // Has to precede Build, which decides by platform which controls are shown. Each round
    // replaces the scene of the one before.
    PlatformSettings::requestedPlatform = c.platform;
    Build();
    Frame();
    EXPECT_EQ(parts_.vibrationToggle->gameObject()->activeSelf(), c.phone);
    EXPECT_EQ(parts_.vibrationSlider->gameObject()->activeSelf(), !c.phone);
    // activeInHierarchy also counts a hidden parent, so this holds whether the control itself or
    // something around it is switched off. The vibration checks look at the control's own flag.
    EXPECT_EQ(parts_.orientationDropdown->gameObject()->activeInHierarchy(), c.phone);
    EXPECT_EQ(parts_.interpolateToggle->gameObject()->activeInHierarchy(), c.phone);
  }
}

TEST_F(PanelsTest, ChoosingAPageMovesTheOthersBelowAndLeadsFocusOnlyIntoIt) {
  Build();
  Frame();
  SettingsTabsManager* tabs = parts_.tabsManager;
  tabs->ChooseNewSettingsTab(2);
  for (int i = 0; i < 3; ++i) {
    const Vector3 p = tabs->settingsTabs[static_cast<size_t>(i)]->gameObject()->transform().localPosition;
    // The chosen page sits at the origin and the others lie below it. Pressing down on its button
    // leads to the language drop-down, while the other buttons lead nowhere, so the focus cannot
    // wander into a page that is not chosen.
    if (i == 2) {
      EXPECT_EQ(p.x, 0.0f);
      EXPECT_EQ(p.y, 0.0f);
      EXPECT_EQ(parts_.pageButtons[i]->navigation.selectOnDown, parts_.languageDropdown);
    } else {
      EXPECT_LT(p.y, 0.0f);
      EXPECT_EQ(parts_.pageButtons[i]->navigation.selectOnDown, nullptr);
    }
  }
  // The underline becomes a child of the chosen label, so it is found there and not by comparing
  // positions.
  EXPECT_EQ(tabs->underline->gameObject()->transform().parent(), &tabs->tabsLabels[2]->gameObject()->transform());
  EXPECT_EQ(tabs->tabsLabels[2]->color, tabs->chosenLabel);
  EXPECT_EQ(tabs->tabsLabels[0]->color, tabs->unchosenLabel);
}

TEST_F(PanelsTest, ChoosingLandscapeRequestsItAtOnce) {
  Build();
  Frame();
  // The counter runs on across tests, so only the difference says anything. One choice must make
  // exactly one request.
  const uint64_t before = DeviceOrientationInfo::RequestCount();
  parts_.orientationDropdown->SetValue(static_cast<int>(EnumOrientations::Horizontal));
  EXPECT_EQ(DeviceOrientationInfo::RequestCount(), before + 1);
  EXPECT_EQ(DeviceOrientationInfo::Requested(), ScreenOrientationMode::LandscapeLeft);
  parts_.orientationDropdown->SetValue(static_cast<int>(EnumOrientations::Vertical));
  EXPECT_EQ(DeviceOrientationInfo::Requested(), ScreenOrientationMode::Portrait);
}

TEST(WindowShape, PortraitAndLandscapeKeepTheLongerSide) {
  // `w` and `h` are the window before the call, `ew` and `eh` the expected size after it. Portrait
  // turns 1920 by 1080 into 1080 by 1920, and a square stays as it is.
  struct Case {
    ScreenOrientationMode mode;
    int w, h, ew, eh;
  } cases[] = {{ScreenOrientationMode::Portrait, 1920, 1080, 1080, 1920},
               {ScreenOrientationMode::LandscapeLeft, 540, 960, 960, 540},
               {ScreenOrientationMode::AutoRotation, 700, 700, 700, 700}};
  for (const Case& c : cases) {
    // ShapeFor changes its arguments in place, so it is given copies and the table stays constant.
    int w = c.w, h = c.h;
    DeviceOrientationInfo::ShapeFor(c.mode, w, h);
    EXPECT_EQ(w, c.ew);
    EXPECT_EQ(h, c.eh);
  }
}

}  // namespace
}  // namespace tt::game
