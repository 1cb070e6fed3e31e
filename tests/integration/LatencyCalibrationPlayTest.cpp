// A machine whose sound reaches the player late, played in-process on the real main scene: the
// player presses 40 ms after every beat. Before calibrating, those presses are judged late; after
// tapping the same lag through the calibration screen and accepting its proposal, the same presses
// are judged on the beat.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "MainRunTest.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/core/Transform.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/AudioManager.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/core/Conductor.h"
#include "game/core/GameStateManager.h"
#include "game/flow/RestartGame.h"
#include "game/persistence/ExtraSettings.h"
#include "game/phone/shell/MobileState.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"
#include "game/settings/CalibrationPanel.h"
#include "game/settings/ControlsPanel.h"
#include "game/input/KeyBindings.h"
#include "game/settings/InputSettingsManager.h"
#include "scenes/MainScenePhone.h"

namespace tt {
namespace {

using game::EnumHitGrade;

// Frames of 5 ms: the beats of both tempos and the 40 ms lag fall on frame boundaries.
constexpr float kDt = 0.005f;
constexpr float kLag = 0.040f;

class LatencyCalibrationPlayTest : public testing_scene::MainRunTest {
 protected:
  void SetUp() override {
    // A folder of its own: the accepted offset is read back from the settings file it writes.
    ASSERT_TRUE(StartRun({.platform = game::EnumPlatform::Mobile, .seed = 11, .scratchData = "tt-latency"}));
  }

  void Frame(KeyCode key = KeyCode::None, float dt = kDt, float pressAge = 0.0f) {
    KeyFrame({KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow, KeyCode::Escape}, key, dt, pressAge);
  }

  // Pauses into the phone and starts the tap test from the settings' row.
  game::CalibrationPanel* StartTapTest() {
    Frame(KeyCode::Escape);
    const scenes::PhoneParts* phone = scenes::LastPhone();
    for (int i = 0; i < 400 && !phone->mobileState->mobileIsActive; ++i) Frame();
    phone->switchTabs->SwitchToTab(game::EnumMobileTabs::Settings);
    Frame();
    GameObject* calibrate = scene_->Find("Calibrate Button");
    if (!calibrate || !calibrate->activeInHierarchy()) return nullptr;
    calibrate->GetComponent<ui::Button>()->Press();
    auto* panel = scene_->FindObjectOfType<game::CalibrationPanel>();
    Frame();
    panel->startButton->Press();
    return panel->CurrentPhase() == game::CalibrationPanel::Phase::Tapping ? panel : nullptr;
  }

  struct Hit {
    EnumHitGrade grade;
    float lateMs;  // how late the press came on the track's clock
  };

  // Presses the zone of each ball coming down to the girl `kLag` after the beat it lands on, until
  // `count` of her returns are made.
  std::vector<Hit> PlayLate(int count) {
    std::vector<Hit> hits;
    bool pressed = false;
    const int start = ballHit_->GetGirlsHits();
    for (int f = 0; f < 200 * 120 && static_cast<int>(hits.size()) < count; ++f) {
      const bool descending = !ball_->movingUp && !ball_->lastHit;
      if (!descending) pressed = false;
      const float landing = conductor_->Crotchet() * (conductor_->lastBeat + 1.0f);
      // The clock of the next frame is one step on.
      // The clock the next frame's Update reads is the one the last frame left.
      const float next = audio_->audioSource->time();
      KeyCode key = KeyCode::None;
      if (descending && !pressed && !state_->GetPauseOrCounting() && next + 1e-4f >= landing + kLag) {
        key = ZoneKey(ball_->toHitbox.hitSide);
        pressed = true;
      }
      const int before = ballHit_->GetGirlsHits();
      Frame(key);
      if (key != KeyCode::None) {
        EXPECT_EQ(ballHit_->GetGirlsHits(), before + 1) << "a press in the hit band with the right zone returns the ball";
        const float beats = audio_->trackPosition / conductor_->Crotchet();
        const float late = (beats - std::round(beats)) * conductor_->Crotchet();
        hits.push_back({accuracy_->GradeOf(1.0f - conductor_->GetPercentBetweenBeats()), late * 1000.0f});
      }
    }
    EXPECT_EQ(ballHit_->GetGirlsHits() - start, count);
    return hits;
  }

};

TEST_F(LatencyCalibrationPlayTest, TapsFortyMillisecondsLateAreJudgedOnTheBeatOnlyAfterAcceptingTheCalibration) {
  auto* restart = scene_->FindObjectOfType<game::RestartGame>();
  int guard = 0;
  while (state_->GetPauseOrCounting() && guard++ < 2000) Frame();
  ASSERT_FALSE(state_->GetPauseOrCounting()) << "the command-line run starts after its countdown";

  // Uncalibrated: every press 40 ms late is a Great, none a Perfect.
  for (const Hit& h : PlayLate(8)) {
    EXPECT_NEAR(h.lateMs, 40.0f, 1.0f);
    EXPECT_EQ(h.grade, EnumHitGrade::Great) << h.lateMs << " ms late";
  }

  // Into the phone, to the settings, and the calibration from its row.
  Frame(KeyCode::Escape);
  ASSERT_TRUE(state_->gameIsPaused);
  const scenes::PhoneParts* phone = scenes::LastPhone();
  for (int i = 0; i < 400 && !phone->mobileState->mobileIsActive; ++i) Frame();
  ASSERT_TRUE(phone->mobileState->mobileIsActive);
  phone->switchTabs->SwitchToTab(game::EnumMobileTabs::Settings);
  Frame();
  GameObject* calibrate = scene_->Find("Calibrate Button");
  ASSERT_NE(calibrate, nullptr);
  ASSERT_TRUE(calibrate->activeInHierarchy());
  calibrate->GetComponent<ui::Button>()->Press();
  auto* panel = scene_->FindObjectOfType<game::CalibrationPanel>();
  ASSERT_EQ(panel->CurrentPhase(), game::CalibrationPanel::Phase::Ready);
  Frame();
  panel->startButton->Press();
  ASSERT_EQ(panel->CurrentPhase(), game::CalibrationPanel::Phase::Tapping);
  EXPECT_FALSE(panel->clickSource->clip == nullptr);

  // The same player: a hit key 40 ms after every click.
  const game::Calibration& c = panel->calibration;
  int beat = 0;
  for (int f = 0; f < 200 * 40 && panel->CurrentPhase() == game::CalibrationPanel::Phase::Tapping; ++f) {
    const float next = panel->clickSource->time();
    const bool tap = beat < c.beats && next + 1e-4f >= c.BeatTime(beat) + kLag;
    if (tap) ++beat;
    Frame(tap ? KeyCode::LeftArrow : KeyCode::None);
  }
  ASSERT_EQ(panel->CurrentPhase(), game::CalibrationPanel::Phase::Result);
  EXPECT_EQ(state_->gameIsPaused, true) << "the taps neither hit nor unpause";
  const game::Calibration::Proposal proposal = panel->LastProposal();
  ASSERT_TRUE(proposal.ready);
  EXPECT_GE(proposal.kept, game::Calibration::kMinTaps);
  EXPECT_NEAR(proposal.offsetMs, 40, 1);
  EXPECT_EQ(panel->statusText->text(),
            "Your taps come " + std::to_string(proposal.offsetMs) + " ms after the clicks. Accept to use this as the audio offset.");
  EXPECT_FLOAT_EQ(conductor_->audioOffset, 0.0f) << "nothing changes before Accept";

  panel->acceptButton->Press();
  EXPECT_EQ(panel->CurrentPhase(), game::CalibrationPanel::Phase::Closed);
  EXPECT_FLOAT_EQ(conductor_->audioOffset, static_cast<float>(proposal.offsetMs) / 1000.0f);
  {
    std::ifstream in(game::ExtraSettings::FilePath());
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.value("audioOffsetMs", -1000), proposal.offsetMs) << "kept in settings.json";
  }

  // Back to the run through the music player's Continue button, and the same late presses.
  phone->switchTabs->SwitchToTab(game::EnumMobileTabs::MusicPlayer);
  Frame();
  GameObject* continueButton = phone->tabRoots[1]->transform().Find("Continue Button")->gameObject();
  continueButton->GetComponent<ui::Button>()->Press();
  guard = 0;
  while (state_->GetPauseOrCounting() && guard++ < 2000) Frame();
  ASSERT_FALSE(state_->GetPauseOrCounting());
  for (const Hit& h : PlayLate(8)) {
    EXPECT_NEAR(h.lateMs, 40.0f, 1.0f);
    EXPECT_EQ(h.grade, EnumHitGrade::Perfect) << h.lateMs << " ms late";
  }
  EXPECT_EQ(restart->restartCount, 0);
}

// At 60 frames a second a tap is read up to a frame after it was made, so timed by the frame a
// player tapping 40 ms late was proposed 33 or 50 ms: the tap test takes each tap's own moment.
TEST_F(LatencyCalibrationPlayTest, TheTapTestTimesEachTapByItsPressNotByTheFrameThatReadIt) {
  int guard = 0;
  while (state_->GetPauseOrCounting() && guard++ < 2000) Frame();
  game::CalibrationPanel* panel = StartTapTest();
  ASSERT_NE(panel, nullptr);
  constexpr float kFrame = 1.0f / 60.0f;
  const game::Calibration& c = panel->calibration;
  int beat = 0;
  for (int f = 0; f < 60 * 40 && panel->CurrentPhase() == game::CalibrationPanel::Phase::Tapping; ++f) {
    // The clock this frame reads; the tap happened kLag after its click, somewhere in the frame before.
    const float now = panel->clickSource->time();
    const float pressedAt = beat < c.beats ? c.BeatTime(beat) + kLag : 1e9f;
    const bool tap = now + 1e-4f >= pressedAt;
    if (tap) ++beat;
    Frame(tap ? KeyCode::LeftArrow : KeyCode::None, kFrame, tap ? now - pressedAt : 0.0f);
  }
  ASSERT_EQ(panel->CurrentPhase(), game::CalibrationPanel::Phase::Result);
  const game::Calibration::Proposal proposal = panel->LastProposal();
  ASSERT_TRUE(proposal.ready);
  EXPECT_NEAR(proposal.offsetMs, 40, 5);
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// The phone around the two screens: Escape is theirs while they are open, and leaving the settings
// tab closes them, so nothing is left waiting for a key behind the phone's back.
TEST_F(LatencyCalibrationPlayTest, TheScreensTakeEscapeFromThePhoneAndCloseWithTheirTab) {
  int guard = 0;
  while (state_->GetPauseOrCounting() && guard++ < 2000) Frame();
  Frame(KeyCode::Escape);
  ASSERT_TRUE(state_->gameIsPaused);
  const scenes::PhoneParts* phone = scenes::LastPhone();
  for (int i = 0; i < 400 && !phone->mobileState->mobileIsActive; ++i) Frame();
  phone->switchTabs->SwitchToTab(game::EnumMobileTabs::Settings);
  Frame();
  auto* controls = scene_->FindObjectOfType<game::ControlsPanel>();
  scene_->Find("Keys Button")->GetComponent<ui::Button>()->Press();
  Frame();
  ASSERT_TRUE(controls->IsOpen());
  Frame(KeyCode::Escape);
  EXPECT_FALSE(controls->IsOpen()) << "Escape left the keys screen";
  EXPECT_EQ(phone->switchTabs->ActiveTab(), game::EnumMobileTabs::Settings) << "and did not also go back a tab";
  Frame();
  Frame(KeyCode::Escape);
  EXPECT_EQ(phone->switchTabs->ActiveTab(), game::EnumMobileTabs::HomeScreen) << "then it is the phone's back key again";

  phone->switchTabs->SwitchToTab(game::EnumMobileTabs::Settings);
  Frame();
  scene_->Find("Keys Button")->GetComponent<ui::Button>()->Press();
  Frame();
  controls->Listen(game::KeyAction::HitLeft);
  Frame();
  ASSERT_TRUE(game::KeyBindings::keysTaken);
  phone->switchTabs->SwitchToTab(game::EnumMobileTabs::HomeScreen);
  Frame();
  Frame();
  EXPECT_FALSE(controls->IsOpen()) << "closed with its tab";
  EXPECT_FALSE(game::KeyBindings::keysTaken) << "the hit keys are hit keys again";
  EXPECT_FALSE(game::KeyBindings::OverlayHoldsBackKey());
}

}  // namespace
}  // namespace tt
