#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/settings/PanelTexts.h"

namespace tt::ui {
class Button;
class FontChain;
class Image;
class RectTransform;
class Text;
}  // namespace tt::ui

namespace tt::game {

class AccuracyGradePointsManager;
class CalibrationPanel;
class Conductor;
class InputSettingsManager;
class SwitchTabs;

// The win screen's picture of the player's timing: how early or late each of the girl's returns
// came, as a small histogram around the beat with the judging window and the perfect band marked,
// and the run's mean offset in milliseconds. When the last runs came off the beat the same way by
// more than a little, a key offers the calibration with the audio offset that puts them on it.
class HitTimingGraph : public Component {
 public:
  static constexpr int kBins = 15;
  // The histogram runs over a little more than the judging window, so its edges show as marks
  // inside it.
  static constexpr float kRangeOfWindow = 1.25f;

  AccuracyGradePointsManager* accuracyManager = nullptr;
  Conductor* conductor = nullptr;               // the beat's length: the window in milliseconds
  InputSettingsManager* inputSettings = nullptr;  // the audio offset in force
  CalibrationPanel* calibration = nullptr;      // opened by the offer, on the settings tab
  SwitchTabs* switchTabs = nullptr;

  ui::RectTransform* plot = nullptr;  // the bars stand on its bottom edge
  std::vector<ui::Image*> bars;       // kBins, from early to late
  ui::RectTransform* windowBand = nullptr;
  ui::RectTransform* perfectBand = nullptr;
  ui::Text* meanText = nullptr;
  ui::Text* earlyText = nullptr;
  ui::Text* lateText = nullptr;
  ui::Button* offerButton = nullptr;
  ui::Text* offerText = nullptr;
  PanelTexts texts;

  // Draws the run just won and, for a run the player pressed through, adds it to the runs the
  // offer looks at (in the settings file; not while a recording is replayed).
  void ShowRun();
  // The offer's key: to the settings tab, with the calibration open on the proposed offset.
  void OpenCalibration();

  const std::vector<int>& Counts() const { return counts_; }
  int MeanMs() const { return meanMs_; }
  float WindowMs() const { return windowMs_; }
  std::optional<int> Proposal() const { return proposal_; }
  // The bin of an offset in milliseconds (outside the range: the end bins).
  int BinOf(float _ms) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();
  void UpdateFont(const ui::FontChain* _font);

  std::vector<int> counts_ = std::vector<int>(kBins, 0);
  int meanMs_ = 0;
  int timed_ = 0;
  float windowMs_ = 0.0f;
  std::optional<int> proposal_;
};

}  // namespace tt::game
