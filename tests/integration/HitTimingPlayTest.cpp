// The picture of the player's timing, played in-process on the real main scene: presses at chosen
// distances from the beat fill the win screen's histogram with those distances and their mean, and
// runs that stay late make the win screen offer the calibration, whose Accept sets the audio offset
// in settings.json.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "MainRunTest.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/AudioManager.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/core/Conductor.h"
#include "game/core/GameStateManager.h"
#include "game/persistence/ExtraSettings.h"
#include "game/phone/shell/HitTimingGraph.h"
#include "game/presentation/HitErrorBar.h"
#include "game/phone/shell/MobileState.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/platform/NintendoInput.h"
#include "game/settings/CalibrationPanel.h"
#include "game/settings/TimingHistory.h"
#include "scenes/MainScenePhone.h"

namespace tt {
namespace {

// Frames of 5 ms: the beats of the test track (96 BPM) and the chosen offsets fall on frame
// boundaries.
constexpr float kDt = 0.005f;

class HitTimingPlayTest : public testing_scene::MainRunTest {
 protected:
  void SetUp() override {
    // A folder of its own: the runs' timing and the accepted offset are read back from its settings file.
    ASSERT_TRUE(StartRun({.platform = game::EnumPlatform::Mobile, .seed = 3, .scratchData = "tt-hit-timing"}));
    graph_ = scene_->FindObjectOfType<game::HitTimingGraph>();
    ASSERT_NE(graph_, nullptr);
  }

  void Frame(KeyCode key = KeyCode::None) {
    KeyFrame({KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::Return,
              KeyCode::Escape},
             key, kDt);
  }

  // Plays the run to its win, pressing each of the girl's returns `offsetMs(i)` after the beat it
  // lands on (before it when negative), and returns how far from the beat each press came on the
  // track's clock, in ms.
  std::vector<float> PlayRun(const std::function<float(int)>& offsetMs) {
    std::vector<float> pressed;
    int guard = 0;
    while (state_->GetPauseOrCounting() && guard++ < 4000) Frame();
    EXPECT_FALSE(state_->GetPauseOrCounting()) << "the run starts after its countdown";
    bool done = false;
    for (int f = 0; f < 200 * 120 && !state_->gameIsWon; ++f) {
      const bool descending = !ball_->movingUp && !ball_->lastHit;
      if (!descending) done = false;
      const float landing = conductor_->Crotchet() * (conductor_->lastBeat + 1.0f);
      const float at = landing + offsetMs(static_cast<int>(pressed.size())) / 1000.0f;
      KeyCode key = KeyCode::None;
      if (descending && !done && !state_->GetPauseOrCounting() && audio_->audioSource->time() + 1e-4f >= at) {
        key = ZoneKey(ball_->toHitbox.hitSide);
        done = true;
      }
      const int before = ballHit_->GetGirlsHits();
      Frame(key);
      if (key != KeyCode::None) {
        EXPECT_EQ(ballHit_->GetGirlsHits(), before + 1) << "the press returned the ball";
        const float beats = audio_->trackPosition / conductor_->Crotchet();
        pressed.push_back((beats - std::round(beats)) * conductor_->Crotchet() * 1000.0f);
      }
    }
    EXPECT_TRUE(state_->gameIsWon);
    const scenes::PhoneParts* phone = scenes::LastPhone();
    for (int i = 0; i < 400 && !phone->mobileState->mobileIsActive; ++i) Frame();
    EXPECT_EQ(phone->switchTabs->ActiveTab(), game::EnumMobileTabs::WinScreen);
    return pressed;
  }

  // From the win screen into the next run, as the player does.
  void Replay() {
    GameObject* replay = scene_->Find("Replay Button");
    ASSERT_TRUE(replay && replay->activeInHierarchy());
    replay->GetComponent<ui::Button>()->Press();
    Frame();
  }

  GameObject* Offer() const { return scene_->Find("Calibrate Offer Button"); }
  bool OfferShown() const { return Offer() && Offer()->activeInHierarchy(); }

  game::HitTimingGraph* graph_ = nullptr;
};

TEST_F(HitTimingPlayTest, PressesAtKnownOffsetsFillTheWinScreensHistogramWithThemAndTheirMean) {
  // Every third press 20 ms early, the others 30 ms late.
  const auto offset = [](int i) { return i % 3 == 2 ? -20.0f : 30.0f; };
  const std::vector<float> pressed = PlayRun(offset);
  ASSERT_GE(pressed.size(), 20u);
  int late = 0, early = 0;
  double sum = 0;
  for (std::size_t i = 0; i < pressed.size(); ++i) {
    EXPECT_NEAR(pressed[i], offset(static_cast<int>(i)), 1.0f) << "press " << i;
    (pressed[i] > 0 ? late : early) += 1;
    sum += pressed[i];
  }
  EXPECT_FLOAT_EQ(graph_->WindowMs(), 62.5f) << "a tenth of a beat at 96 BPM";
  const std::vector<int>& counts = graph_->Counts();
  EXPECT_EQ(counts[static_cast<std::size_t>(graph_->BinOf(30.0f))], late);
  EXPECT_EQ(counts[static_cast<std::size_t>(graph_->BinOf(-20.0f))], early);
  int total = 0;
  for (int c : counts) total += c;
  EXPECT_EQ(total, late + early) << "nothing else is in the picture";
  EXPECT_GT(graph_->BinOf(30.0f), graph_->BinOf(0.0f)) << "late returns stand right of the beat";
  EXPECT_LT(graph_->BinOf(-20.0f), graph_->BinOf(0.0f));
  const int mean = static_cast<int>(std::lround(sum / static_cast<double>(pressed.size())));
  EXPECT_EQ(graph_->MeanMs(), mean);
  ASSERT_GT(mean, 0);
  EXPECT_EQ(graph_->meanText->text(), "Mean: " + std::to_string(mean) + " ms late");
  // Drawn: the late bin's bar is the tallest, the empty bins have none.
  auto height = [&](int bin) {
    return graph_->bars[static_cast<std::size_t>(bin)]->gameObject()->GetComponent<ui::RectTransform>()->anchorMax().y;
  };
  EXPECT_FLOAT_EQ(height(graph_->BinOf(30.0f)), 1.0f);
  EXPECT_NEAR(height(graph_->BinOf(-20.0f)), static_cast<float>(early) / static_cast<float>(late), 1e-5f);
  EXPECT_FLOAT_EQ(height(graph_->BinOf(0.0f)), 0.0f);
  EXPECT_FALSE(OfferShown()) << "one run is not a lag that stays";
}

// A run within 15 ms of the beat breaks the streak: the offer comes only once the last three runs
// all came late. Its key is reached with the arrows, opens the calibration on the proposed offset,
// and Accept writes it to settings.json.
TEST_F(HitTimingPlayTest, RunsThatStayLateOfferTheCalibrationWhoseAcceptSetsTheAudioOffset) {
  const float runs[] = {10.0f, 30.0f, 30.0f, 25.0f};
  for (std::size_t r = 0; r < std::size(runs); ++r) {
    if (r > 0) Replay();
    const float ms = runs[r];
    PlayRun([ms](int) { return ms; });
    EXPECT_EQ(graph_->MeanMs(), static_cast<int>(ms)) << "run " << r;
    if (r + 1 < std::size(runs)) {
      EXPECT_FALSE(OfferShown()) << "no offer after run " << r;
      EXPECT_FALSE(graph_->Proposal().has_value());
    }
  }
  ASSERT_TRUE(OfferShown()) << "three late runs in a row";
  ASSERT_EQ(graph_->Proposal(), 28) << "the mean of the last three runs' means";
  EXPECT_EQ(graph_->offerText->text(), "Calibrate to +28 ms");
  {
    std::ifstream in(game::ExtraSettings::FilePath());
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object());
    ASSERT_EQ(j["recentTiming"].size(), static_cast<std::size_t>(game::TimingHistory::kRuns));
    EXPECT_EQ(j["recentTiming"][2]["meanMs"], 25);
  }

  // The arrows reach it from the win screen's keys.
  auto* es = ui::EventSystem::current();
  ASSERT_NE(es, nullptr);
  GameObject* focus = es->currentSelectedGameObject();
  for (int i = 0; i < 4 && focus != Offer(); ++i) {
    Frame(KeyCode::UpArrow);
    Frame();
    focus = es->currentSelectedGameObject();
  }
  ASSERT_EQ(focus, Offer()) << "Up from the win screen's keys";
  Frame(KeyCode::Return);
  // The tab's change runs its course under the open calibration.
  for (int i = 0; i < 120; ++i) Frame();

  const scenes::PhoneParts* phone = scenes::LastPhone();
  EXPECT_EQ(phone->switchTabs->ActiveTab(), game::EnumMobileTabs::Settings);
  auto* panel = scene_->FindObjectOfType<game::CalibrationPanel>();
  ASSERT_EQ(panel->CurrentPhase(), game::CalibrationPanel::Phase::Result);
  ASSERT_TRUE(panel->LastProposal().ready);
  EXPECT_EQ(panel->LastProposal().offsetMs, 28);
  EXPECT_EQ(panel->statusText->text(),
            "Over your last runs your presses came 28 ms after the beat. Accept to set the audio offset to +28 ms.");
  EXPECT_FLOAT_EQ(conductor_->audioOffset, 0.0f) << "nothing changes before Accept";
  EXPECT_EQ(es->currentSelectedGameObject(), panel->acceptButton->gameObject());
  Frame(KeyCode::Return);
  Frame();
  EXPECT_EQ(panel->CurrentPhase(), game::CalibrationPanel::Phase::Closed);
  EXPECT_FLOAT_EQ(conductor_->audioOffset, 0.028f);
  std::ifstream in(game::ExtraSettings::FilePath());
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(j.is_object());
  EXPECT_EQ(j.value("audioOffsetMs", -1000), 28) << "kept in settings.json";
}

// The bar under the zones is off on a fresh start; the player switches it on with the arrows on the
// settings' game page and saves, and from then on each return leaves its tick where it came.
TEST_F(HitTimingPlayTest, TheHitErrorBarIsOffByDefaultAndShowsEachReturnOnceSwitchedOn) {
  auto* bar = scene_->FindObjectOfType<game::HitErrorBar>();
  ASSERT_NE(bar, nullptr);
  GameObject* strip = scene_->Find("Hit Error Bar");
  ASSERT_NE(strip, nullptr);
  int guard = 0;
  while (state_->GetPauseOrCounting() && guard++ < 4000) Frame();
  EXPECT_FALSE(bar->Shown());
  EXPECT_FALSE(strip->activeInHierarchy()) << "off by default";

  // Into the phone, to the settings' second page, and down its column to the toggle.
  Frame(KeyCode::Escape);
  ASSERT_TRUE(state_->gameIsPaused);
  const scenes::PhoneParts* phone = scenes::LastPhone();
  for (int i = 0; i < 400 && !phone->mobileState->mobileIsActive; ++i) Frame();
  phone->switchTabs->SwitchToTab(game::EnumMobileTabs::Settings);
  Frame();
  GameObject* page = scene_->Find("Page Button 1");
  ASSERT_NE(page, nullptr);
  page->GetComponent<ui::Button>()->Press();
  for (int i = 0; i < 30; ++i) Frame();
  auto* es = ui::EventSystem::current();
  es->SetSelectedGameObject(page);
  GameObject* toggle = scene_->Find("Hit Error Bar Toggle");
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->GetComponent<ui::Toggle>()->isOn());
  for (int i = 0; i < 12 && es->currentSelectedGameObject() != toggle; ++i) {
    Frame(KeyCode::DownArrow);
    Frame();
  }
  ASSERT_EQ(es->currentSelectedGameObject(), toggle) << "the arrows reach the toggle";
  Frame(KeyCode::Return);
  Frame();
  EXPECT_TRUE(toggle->GetComponent<ui::Toggle>()->isOn());
  EXPECT_TRUE(bar->Shown());
  scene_->Find("Save Button")->GetComponent<ui::Button>()->Press();
  {
    std::ifstream in(game::ExtraSettings::FilePath());
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.value("hitErrorBar", false), true) << "kept in settings.json";
  }

  // Back into the run: a press 30 ms late leaves a bright tick three tenths of the way from the
  // beat to the late end.
  phone->switchTabs->SwitchToTab(game::EnumMobileTabs::MusicPlayer);
  Frame();
  phone->tabRoots[1]->transform().Find("Continue Button")->gameObject()->GetComponent<ui::Button>()->Press();
  for (int i = 0; i < 2000 && state_->GetPauseOrCounting(); ++i) Frame();
  EXPECT_TRUE(strip->activeInHierarchy()) << "shown over the run";
  const std::size_t before = scene_->FindObjectOfType<game::AccuracyGradePointsManager>()->hitOffsets.size();
  std::vector<float> pressed;
  bool done = false;
  for (int f = 0; f < 200 * 10 && pressed.empty(); ++f) {
    const bool descending = !ball_->movingUp && !ball_->lastHit;
    if (!descending) done = false;
    const float at = conductor_->Crotchet() * (conductor_->lastBeat + 1.0f) + 0.030f;
    KeyCode key = KeyCode::None;
    if (descending && !done && !state_->GetPauseOrCounting() && audio_->audioSource->time() + 1e-4f >= at) {
      key = ZoneKey(ball_->toHitbox.hitSide);
      done = true;
    }
    Frame(key);
    if (key != KeyCode::None) pressed.push_back(0.030f);
  }
  ASSERT_EQ(pressed.size(), 1u);
  Frame();
  EXPECT_EQ(scene_->FindObjectOfType<game::AccuracyGradePointsManager>()->hitOffsets.size(), before + 1);
  const ui::Image* brightest = nullptr;
  for (const ui::Image* t : bar->ticks)
    if (!brightest || t->alpha() > brightest->alpha()) brightest = t;
  ASSERT_NE(brightest, nullptr);
  EXPECT_GT(brightest->alpha(), 0.9f);
  const float x = brightest->gameObject()->GetComponent<ui::RectTransform>()->anchorMin().x;
  EXPECT_NEAR(x, bar->PlaceOf(0.030f), 0.02f);
  EXPECT_NEAR(bar->PlaceOf(0.030f), 0.5f + 0.5f * 30.0f / 62.5f, 1e-4f);
}

// Demonstration play's returns are in the picture, on the beat, but they say nothing of the
// player's lag: such a run is not one of the runs the offer looks at.
TEST_F(HitTimingPlayTest, AutoplayRunsArePicturedButNeverCountTowardsTheOffer) {
  main_.Stop();
  ASSERT_TRUE(main_.Start({.autoplay = true, .platform = game::EnumPlatform::Mobile, .seed = 3,
                           .scratchData = "tt-hit-timing-auto"}))
      << main_.error();
  scene_ = main_.scene();
  state_ = scene_->FindObjectOfType<game::GameStateManager>();
  graph_ = scene_->FindObjectOfType<game::HitTimingGraph>();
  for (int f = 0; f < 200 * 120 && !state_->gameIsWon; ++f) Frame();
  ASSERT_TRUE(state_->gameIsWon);
  const scenes::PhoneParts* phone = scenes::LastPhone();
  for (int i = 0; i < 400 && !phone->mobileState->mobileIsActive; ++i) Frame();
  ASSERT_EQ(phone->switchTabs->ActiveTab(), game::EnumMobileTabs::WinScreen);
  int total = 0;
  for (int c : graph_->Counts()) total += c;
  EXPECT_GE(total, 20);
  EXPECT_EQ(graph_->Counts()[static_cast<std::size_t>(graph_->BinOf(0.0f))], total) << "all on the beat";
  EXPECT_EQ(graph_->MeanMs(), 0);
  EXPECT_TRUE(game::TimingHistory::Load().runs.empty()) << "not kept for the offer";
}

}  // namespace
}  // namespace tt
