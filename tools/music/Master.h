#pragma once
#include "tools/music/Renderer.h"

namespace tt::music {

// Loudness every track is brought to (RMS over the whole song, in dBFS), and the ceiling no sample
// passes, with room for the encoder's small overshoots.
constexpr double kTargetRmsDb = -16.0;
constexpr double kCeiling = 0.79;  // -2 dBFS

// Finishes a rendered song: the style's darker tone where it has one, a common loudness, a peak
// limiter so nothing clips, and a fade over the final hit's tail so the file ends in silence.
void MasterAudio(StereoAudio& audio, const Score& score);

}  // namespace tt::music
