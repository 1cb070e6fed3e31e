#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace tt {
class GameObject;
}
namespace tt::ui {
class Image;
class RectTransform;
}  // namespace tt::ui

namespace tt::game {

class AccuracyGradePointsManager;
class Conductor;

// A thin bar under the zones that marks how early or late each of the girl's last returns came: the
// judging window spans the bar, the beat is its middle, and each return leaves a tick that fades
// over a few seconds. Shown only when the player has switched it on.
class HitErrorBar : public Component {
 public:
  static constexpr int kTicks = 12;        // the last returns shown at once
  static constexpr float kFadeSeconds = 3.0f;

  AccuracyGradePointsManager* accuracyManager = nullptr;  // where each return's timing is kept
  Conductor* conductor = nullptr;                         // the beat's length: the window
  GameObject* bar = nullptr;                              // drawn while shown
  ui::RectTransform* track = nullptr;                     // the ticks stand along it
  ui::RectTransform* perfectBand = nullptr;
  std::vector<ui::Image*> ticks;                          // kTicks, reused oldest first

  void SetShown(bool _shown);
  bool Shown() const { return shown_; }
  // Where a return that far from the beat (seconds) stands along the bar: 0 the early end, 1 the late.
  float PlaceOf(float _offsetSeconds) const;

  void Start() override;
  void Update() override;

 private:
  bool shown_ = false;
  std::size_t seen_ = 0;  // returns of the run already ticked
  int next_ = 0;
  std::vector<float> age_;
};

}  // namespace tt::game
