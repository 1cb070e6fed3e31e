/*
 * Moves settings controls and checks the result where it lands: in rendered samples, the beat
 * clock, the girl, the grade label's font, the slider's commit event and the rotation notice. The
 * fixture-based tests build the settings tab, run a frame so its components start, then change a
 * control and read the effect. The audio test instead plays a sine through a loopback device and
 * measures what comes out. The mixer, render tap, screen size and orientation override outlive a
 * single test, so the code that touches them resets them at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/core/Conductor.h"
#include "game/platform/ScreenOrientation.h"
#include "game/presentation/GirlAlpha.h"
#include "game/presentation/GradeUI.h"
#include "game/settings/AudioSettings.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"
#include "game/settings/SliderOnChangeValue.h"
#include "scenes/GameMixer.h"
#include "tests/unit/engine_audio/AudioTestSupport.h"
#include "tests/unit/settings/SettingsFixture.h"

// What the settings change outside themselves: the sound heard, the beat clock's smoothing, the
// girl, the HUD's font, and the rotation notice.
namespace tt::game {
namespace {

using testing_settings::SettingsFixture;

// The level the loopback device renders for a sine routed to the music group with the music slider
// at `slider`, moved through the settings panel as the player would.
double RenderedMusicRms(float slider) {
  testing_audio::AudioFixture audio(testing_audio::Loopback());
  EXPECT_EQ(audio.kind(), AudioBackendKind::Loopback);
  const scenes::GameMixerGroups& mixer = scenes::GameMixer();
  mixer.mixer->SetFloat("MusicVolume", 0.0f);
  AudioSettings panel;
  panel.mixer = mixer.mixer;
  panel.SliderMusicChange(slider);
  std::vector<float> rendered;
  // The tap gets interleaved samples, frames times channels floats per call. It captures
  // `rendered` by reference, so it has to be cleared before this function returns.
  AudioSystem::SetRenderTap([&](const float* data, int frames, int channels) {
    rendered.insert(rendered.end(), data, data + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  });
  audio.source->clip = testing_audio::SineClip(440.0, 2.0);
  audio.source->outputAudioMixerGroup = mixer.music;
  audio.source->Play();
  audio.Step(1.0f / 60.0f, 6);  // gain ramps settle
  // Drops the samples rendered while the gain was still moving, which would pull the average off.
  // The 36 steps of 1/60 s take 0.6 s in all, so the 2 s clip is still playing when the
  // measurement ends.
  rendered.clear();
  audio.Step(1.0f / 60.0f, 30);
  AudioSystem::SetRenderTap({});
  double sum = 0;
  for (float v : rendered) sum += static_cast<double>(v) * v;
  // The mixer is shared, so the slider's level, silence for 0, must not stay behind for the next
  // caller. 0 dB is a gain of 1.
  mixer.mixer->SetFloat("MusicVolume", 0.0f);
  // -1 means that nothing was rendered at all. Real silence gives 0, so the check for a slider at
  // 0 cannot pass on an empty capture.
  return rendered.empty() ? -1.0 : std::sqrt(sum / static_cast<double>(rendered.size()));
}

TEST(MusicSliderLoopback, TheRenderedLevelFollowsTheSlider) {
  const double full = RenderedMusicRms(1.0f);
  // `full` is the divisor below, hence the ASSERT. Dividing by it cancels the sine's own amplitude
  // and leaves the slider's gain: at 0.5 the ratio must lie between 0.48 and 0.52.
  ASSERT_GT(full, 0.1);
  // Amplitude follows the slider's linear amount: 20 log10(v) dB is a gain of v.
  for (float v : {0.8f, 0.5f, 0.1f}) EXPECT_NEAR(RenderedMusicRms(v) / full, v, 0.02) << v;
  EXPECT_EQ(RenderedMusicRms(0.0f), 0.0) << "a slider at 0 is silence";
}

class ToggleEffectsTest : public SettingsFixture {};

TEST_F(ToggleEffectsTest, TheSmoothingAndGirlTogglesReachTheirEffects) {
  SaveData record;
  record.InterpolateBall(false);
  record.ShowGirl(false);
  record.LanguageWasChanged(true);
  WriteSave(record);
  scene_ = nullptr;
  // The clock and the girl live in the scene the tab is mounted in.
  scenes::SettingsWiring wiring;
  // `holder` is a local and goes at the end of the test body, while the fixture keeps `scene_`
  // until TearDown. The tab is wired to the clock and the girl, so its scene has to be dropped
  // first, as the last line does.
  Scene holder("holder", 1);
  auto* conductor = holder.CreateGameObject("Clock")->AddComponent<Conductor>();
  auto* girl = holder.CreateGameObject("Girl")->AddComponent<GirlAlpha>();
  wiring.conductor = conductor;
  wiring.girlAlpha = girl;
  Build(wiring);
  Frame();
  EXPECT_FALSE(conductor->ToFixTrackPosition()) << "the saved value takes effect at start";
  EXPECT_FALSE(girl->showGirl);
  // No frame runs between the toggles and the checks: the effect has to arrive within the SetIsOn
  // call.
  parts_.interpolateToggle->SetIsOn(true);
  parts_.showGirlToggle->SetIsOn(true);
  EXPECT_TRUE(conductor->ToFixTrackPosition());
  EXPECT_TRUE(girl->showGirl);
  scene_.reset();  // before the holder's components go
}

TEST_F(ToggleEffectsTest, TheGradeWordFollowsTheFont) {
  Build();
  GameObject* hud = scene_->CreateGameObject("Grade");
  auto* label = hud->AddComponent<ui::Text>();
  hud->AddComponent<GradeUI>();
  Frame();
  parts_.languageSettings->ChangeLanguage(EnumLanguages::Chinese);
  EXPECT_EQ(label->font(), parts_.fontSettings->chineseFont);
  // Going from Chinese to English returns the font to pixel, so a label that still listened would
  // change here. Keeping the CJK font proves that it did not hear the change.
  hud->SetActive(false);
  parts_.languageSettings->ChangeLanguage(EnumLanguages::English);
  EXPECT_EQ(label->font(), parts_.fontSettings->chineseFont) << "a disabled HUD does not listen";
}

class SliderCommitTest : public SettingsFixture {};

TEST_F(SliderCommitTest, OneEventPerReleaseAndNoneWithoutAChange) {
  Build();
  auto* commit = parts_.moveSlider->gameObject()->AddComponent<SliderOnChangeValue>();
  std::vector<float> heard;
  commit->onValueChange.Add(this, [&](float v) { heard.push_back(v); });
  Frame();
  parts_.moveSlider->SetValue(0.3f);
  ui::PointerEventData up;
  commit->OnPointerUp(up);
  // The first release commits the 0.3 and is discarded, so the count below starts with nothing
  // pending. The changes to 0.45 and 0.6 then share one release and give one event with the last
  // value; the second release has no change to report.
  heard.clear();
  parts_.moveSlider->SetValue(0.45f);
  parts_.moveSlider->SetValue(0.6f);
  commit->OnPointerUp(up);
  commit->OnPointerUp(up);
  EXPECT_EQ(heard, std::vector<float>{0.6f});
  EXPECT_FLOAT_EQ(commit->Value(), 0.6f);
}

TEST_F(SliderCommitTest, LosingTheFocusCommits) {
  Build();
  ui::EventSystem* events = ui::CreateEventSystem(*scene_);
  auto* commit = parts_.zoomSlider->gameObject()->AddComponent<SliderOnChangeValue>();
  std::vector<float> heard;
  commit->onValueChange.Add(this, [&](float v) { heard.push_back(v); });
  Frame();
  // No pointer event is sent in this test, so the commit can come only from the selection moving
  // away. The frame after the change, with the slider still selected, must raise nothing.
  events->SetSelectedGameObject(parts_.zoomSlider->gameObject());
  Frame();
  parts_.zoomSlider->SetValue(0.25f);
  Frame();
  EXPECT_TRUE(heard.empty()) << "still held";
  events->SetSelectedGameObject(parts_.moveSlider->gameObject());
  Frame();
  EXPECT_EQ(heard, std::vector<float>{0.25f});
}

TEST(ScreenOrientationNotice, FiresOnlyForCountedTurns) {
  // `start` is the reading when the scene activates, `then` holds one reading per update, and
  // `events` is the number of notices they must raise together.
  struct Case {
    const char* name;
    DeviceOrientation start;
    std::vector<DeviceOrientation> then;
    int events;
  };
  using D = DeviceOrientation;
  // Passing through FaceUp and back to Portrait is no turn, so a flat reading must not replace the
  // last counted one. Starting flat, the first Portrait counts and its repeat does not, which
  // gives 1.
  const Case cases[] = {
      {"flat and back", D::Portrait, {D::FaceUp, D::Portrait}, 0},
      {"upside down", D::Portrait, {D::PortraitUpsideDown}, 0},
      {"right then left", D::Portrait, {D::LandscapeRight, D::LandscapeLeft}, 2},
      {"lifted from the table", D::FaceUp, {D::FaceUp, D::Portrait, D::Portrait}, 1},
  };
  for (const Case& c : cases) {
    DeviceOrientationInfo::currentOverride = c.start;
    Scene scene("orientation", 1);
    scene.CreateGameObject("Orientation")->AddComponent<ScreenOrientation>();
    int heard = 0;
    // The event is static and outlives the scene, so the handler must be removed before `heard`
    // goes out of scope. Adding it before Activate means a notice raised at start would be counted
    // too.
    ScreenOrientation::OnScreenRotation.Add(&heard, [&heard] { ++heard; });
    scene.Activate();
    for (DeviceOrientation o : c.then) {
      DeviceOrientationInfo::currentOverride = o;
      scene.Update();
    }
    ScreenOrientation::OnScreenRotation.Remove(&heard);
    EXPECT_EQ(heard, c.events) << c.name;
  }
  DeviceOrientationInfo::currentOverride.reset();
}

TEST(ScreenOrientationNotice, OnTheDesktopTheWindowsShapeCounts) {
  // The size is global state, so it is saved here and put back at the end. EXPECT carries on after
  // a failure, which lets the restoring lines run either way.
  const int w = Screen::width, h = Screen::height;
  Screen::width = 1600;
  Screen::height = 900;
  EXPECT_EQ(DeviceOrientationInfo::Current(), DeviceOrientation::LandscapeLeft);
  Screen::width = 900;
  Screen::height = 1600;
  EXPECT_EQ(DeviceOrientationInfo::Current(), DeviceOrientation::Portrait);
  Screen::width = w;
  Screen::height = h;
}

}  // namespace
}  // namespace tt::game
