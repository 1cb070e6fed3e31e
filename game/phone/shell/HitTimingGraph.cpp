/*
 * Turns a run's hit offsets into bin counts, a mean and, when the timing history yields one, a
 * proposed audio offset. ShowRun works these out and keeps them in the members; Refresh then draws
 * from what is kept, so a language change can redraw without recounting. OpenCalibration acts on
 * the proposal left by the latest ShowRun and does nothing when there is none.
 */
#include "game/phone/shell/HitTimingGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/Conductor.h"
#include "game/persistence/ExtraSettings.h"
#include "game/persistence/WriteFailures.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/settings/CalibrationPanel.h"
#include "game/settings/FontSettings.h"
#include "game/settings/InputSettingsManager.h"
#include "game/settings/LanguageSettings.h"
#include "game/settings/TimingHistory.h"

namespace tt::game {

void HitTimingGraph::OnEnable() {
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) {
    texts.language = l;
    Refresh();
  });
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* f) { UpdateFont(f); });
}

void HitTimingGraph::OnDisable() {
  LanguageSettings::OnLanguageChange.Remove(this);
  FontSettings::OnFontChange.Remove(this);
}

int HitTimingGraph::BinOf(float _ms) const {
  // Without a window there is no scale to divide by, so every offset falls in the middle bin.
  if (windowMs_ <= 0.0f) return kBins / 2;
  const float range = kRangeOfWindow * windowMs_;
  // With a 50 ms window the range is 62.5 ms each way: 0 ms gives 7.5, bin 7; -50 ms gives 1.5,
  // bin 1; 80 ms gives 17.1, clamped to bin 14.
  const float at = (_ms + range) / (2.0f * range) * static_cast<float>(kBins);
  return std::clamp(static_cast<int>(std::floor(at)), 0, kBins - 1);
}

void HitTimingGraph::ShowRun() {
  std::fill(counts_.begin(), counts_.end(), 0);
  // Returns are judged within a tenth of a beat of it.
  windowMs_ = conductor ? 100.0f * conductor->Crotchet() : 0.0f;
  const std::vector<float> none;
  const std::vector<float>& offsets = accuracyManager ? accuracyManager->hitOffsets : none;
  // Offsets are in seconds and BinOf takes milliseconds. BinOf also reads windowMs_, which must
  // therefore be set before this loop.
  for (float o : offsets) ++counts_[static_cast<std::size_t>(BinOf(o * 1000.0f))];
  timed_ = static_cast<int>(offsets.size());
  meanMs_ = TimingHistory::MeanMs(offsets);

  // Cleared first, so a replay or missing settings leaves no offer from an earlier run.
  proposal_.reset();
  const int autoReturns = accuracyManager ? accuracyManager->autoReturns : 0;
  const bool replaying = InputSettingsManager::overrideValues.has_value();
  if (inputSettings && !replaying) {
    const int offsetMs = inputSettings->Values().audioOffsetMs;
    TimingHistory history = TimingHistory::Load();
    // Only runs the player pressed through tell how the sound reaches the player.
    if (autoReturns == 0 && timed_ >= TimingHistory::kMinPresses) {
      // The mean is stored with the audio offset it was played under. If saving fails, the entry
      // still counts for the proposal below.
      history.Add({meanMs_, offsetMs});
      try {
        history.Save();
      } catch (const std::exception& e) {
        WriteFailures::Report("the settings file " + ExtraSettings::FilePath(), e);
      }
    }
    // Asked even when this run was not added, so earlier runs can still bring an offer.
    proposal_ = history.Proposal(offsetMs);
  }
  Refresh();
}

void HitTimingGraph::OpenCalibration() {
  if (!proposal_ || !calibration) return;
  if (switchTabs) switchTabs->SwitchToTab(EnumMobileTabs::Settings);
  const int offsetMs = inputSettings ? inputSettings->Values().audioOffsetMs : 0;
  // The second argument is the change from the offset in force: a proposal of 30 over 10 passes
  // 20.
  calibration->OpenWithProposal(*proposal_, *proposal_ - offsetMs);
}

void HitTimingGraph::Refresh() {
  // At least 1, so an empty histogram does not divide by zero.
  const int highest = std::max(1, *std::max_element(counts_.begin(), counts_.end()));
  for (std::size_t i = 0; i < bars.size() && i < counts_.size(); ++i) {
    auto* rect = bars[i]->gameObject()->GetComponent<ui::RectTransform>();
    const float w = 1.0f / static_cast<float>(kBins);
    const float h = static_cast<float>(counts_[i]) / static_cast<float>(highest);
    // A bin with returns is never thinner than a sliver, so one return still shows.
    rect->Set({w * static_cast<float>(i), 0}, {w * static_cast<float>(i + 1), counts_[i] > 0 ? std::max(h, 0.04f) : 0.0f},
              {0.5f, 0}, {0, 0}, {-2, 0});
  }
  const float range = 2.0f * kRangeOfWindow;
  auto band = [range](ui::RectTransform* r, float halfOfWindow) {
    if (!r) return;
    // The window itself gives 1 / 2.5 = 0.4, so its band spans 0.1 to 0.9 of the plot's width.
    const float half = halfOfWindow / range;
    r->Set({0.5f - half, 0}, {0.5f + half, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  };
  band(windowBand, 1.0f);
  // The perfect band: within half the window (an accuracy of 0.95 and up).
  if (accuracyManager) band(perfectBand, (1.0f - accuracyManager->perfectAccuracy) / 0.1f);
  if (earlyText) earlyText->SetText(texts.Get("win.early"));
  if (lateText) lateText->SetText(texts.Get("win.late"));
  if (meanText) {
    // Tested on the count, since a mean of 0 also occurs for returns on the beat.
    if (timed_ == 0)
      meanText->SetText(texts.Get("win.noTiming"));
    else
      meanText->SetText(texts.Format(meanMs_ < 0 ? "win.meanEarly" : meanMs_ > 0 ? "win.meanLate" : "win.meanOnBeat",
                                     texts.Format("unit.ms", std::to_string(std::abs(meanMs_)))));
  }
  if (offerButton) {
    offerButton->gameObject()->SetActive(proposal_.has_value());
    if (proposal_ && offerText)
      offerText->SetText(texts.Format("win.calibrate", texts.Format("unit.ms", SignedMs(*proposal_))));
  }
}

void HitTimingGraph::UpdateFont(const ui::FontChain* _font) {
  for (ui::Text* t : {meanText, earlyText, lateText, offerText})
    if (t) t->SetFont(_font);
}

}  // namespace tt::game
