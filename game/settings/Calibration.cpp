/*
 * Turns tap times into one audio offset: AddTap stores each tap's signed distance from its nearest
 * tick, and Propose reduces those distances to a median after dropping outliers.
 */
#include "game/settings/Calibration.h"

#include <algorithm>
#include <cmath>

#include "game/settings/InputSettings.h"

namespace tt::game {

namespace {
// Needs at least one value; Propose returns early on an empty list.
float Median(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5f * (v[n / 2 - 1] + v[n / 2]);
}
}  // namespace

bool Calibration::AddTap(float _time) {
  const float c = Crotchet();
  const float beat = std::round((_time - leadIn) / c);
  if (beat < 0.0f || beat > static_cast<float>(beats - 1)) return false;
  // With the defaults a tap at 1.85 s gives 0.65 / 0.6, rounded to beat 1 at 1.8 s: 0.05 s late.
  const float offset = _time - BeatTime(static_cast<int>(beat));
  offsets_.push_back(offset);
  return true;
}

Calibration::Proposal Calibration::Propose(std::vector<float> _offsets) {
  Proposal p;
  if (_offsets.empty()) return p;
  const float median = Median(_offsets);
  std::vector<float> deviations;
  deviations.reserve(_offsets.size());
  for (float o : _offsets) deviations.push_back(std::fabs(o - median));
  // A median deviation of 4 ms gives 16 ms, so the 25 ms floor decides.
  const float limit = std::max(4.0f * Median(deviations), 0.025f);
  std::vector<float> kept;
  for (float o : _offsets)
    if (std::fabs(o - median) <= limit) kept.push_back(o);
  p.kept = static_cast<int>(kept.size());
  p.discarded = static_cast<int>(_offsets.size()) - p.kept;
  p.ready = p.kept >= kMinTaps;
  if (!kept.empty())
    p.offsetMs = InputSettings::ClampOffset(static_cast<int>(std::lround(Median(kept) * 1000.0f)));
  return p;
}

}  // namespace tt::game
