#pragma once
#include <string>

#include "game/import/analysis/SongAnalysis.h"

namespace tt::game {

// The practice speeds: 50 to 100 % in steps of 5.
inline constexpr int kSlowestPracticePercent = 50;
inline constexpr int kPracticeStepPercent = 5;
bool IsPracticePercent(int _percent);

// Renders the sound file `_source` at `_percent` % of its speed with its pitch kept (Rubber Band,
// offline: the whole file studied, then stretched) into a 16-bit WAV at `_target`, written whole
// before it takes the name. Every beat of the result lies at its source time × 100 / `_percent`.
// False with a reason (the target untouched) when the source cannot be read or the target written.
bool RenderAtPracticeSpeed(const std::string& _source, const std::string& _target, int _percent,
                           const AnalysisProgress& _progress, std::string* _error);

}  // namespace tt::game
