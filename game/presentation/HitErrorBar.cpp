/*
 * Turns the recorded hit offsets into fading ticks along a bar. Update takes the offsets it has
 * not seen, places each with PlaceOf on the next tick in a ring, then ages all ticks. Start sizes
 * the age list to the ticks, so it must run before Update.
 */
#include "game/presentation/HitErrorBar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/Conductor.h"

namespace tt::game {

void HitErrorBar::SetShown(bool _shown) {
  shown_ = _shown;
  if (bar) bar->SetActive(_shown);
}

float HitErrorBar::PlaceOf(float _offsetSeconds) const {
  // Returns are judged within a tenth of a beat of it: the bar's two ends.
  const float window = conductor ? 0.1f * conductor->Crotchet() : 0.0f;
  if (window <= 0.0f) return 0.5f;
  // With a 0.6 s beat the window is 0.06 s, so a return 0.03 s late stands at 0.75.
  return std::clamp(0.5f + 0.5f * _offsetSeconds / window, 0.0f, 1.0f);
}

void HitErrorBar::Start() {
  // Starting at the full fade time keeps unused ticks invisible.
  age_.assign(ticks.size(), kFadeSeconds);
  for (ui::Image* t : ticks) t->SetAlpha(0.0f);
  SetShown(shown_);
}

void HitErrorBar::Update() {
  if (!accuracyManager) return;
  const std::vector<float>& offsets = accuracyManager->hitOffsets;
  // A new run starts the list again.
  if (offsets.size() < seen_) seen_ = 0;
  if (perfectBand && conductor) {
    // A perfectAccuracy of 0.95 gives a half-width of 0.25, a band from 0.25 to 0.75.
    const float half = 0.5f * (1.0f - accuracyManager->perfectAccuracy) / 0.1f;
    perfectBand->Set({0.5f - half, 0}, {0.5f + half, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  }
  for (; seen_ < offsets.size(); ++seen_) {
    // Still counts the offset as seen, and keeps the modulo below from dividing by zero.
    if (ticks.empty()) continue;
    const float x = PlaceOf(offsets[seen_]);
    ui::Image* tick = ticks[static_cast<std::size_t>(next_)];
    tick->gameObject()->GetComponent<ui::RectTransform>()->Set({x, 0}, {x, 1}, {0.5f, 0.5f}, {0, 0}, {8, 18});
    age_[static_cast<std::size_t>(next_)] = 0.0f;
    next_ = (next_ + 1) % static_cast<int>(ticks.size());
  }
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    age_[i] = std::min(kFadeSeconds, age_[i] + Time::deltaTime);
    ticks[i]->SetAlpha(1.0f - age_[i] / kFadeSeconds);
  }
}

}  // namespace tt::game
