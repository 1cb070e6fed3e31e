#pragma once
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "tools/music/Score.h"

namespace tt::music {

constexpr int kSampleRate = 48000;

struct StereoAudio {
  int sampleRate = kSampleRate;
  std::vector<float> left, right;
  std::size_t Frames() const { return left.size(); }
};

class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Number of frames of a score's audio: its bars plus the final hit's tail.
std::size_t FrameCount(const Score& score, int sampleRate = kSampleRate);

// Frame at which an event on `beat` sounds. The synthesiser starts notes only on the boundaries of
// its 64-frame blocks, so events go to the nearest boundary: at most 0.67 ms off at 48 kHz, and
// beat 0 is frame 0 exactly.
long long EventFrame(double beat, const Score& score, int sampleRate = kSampleRate);

// Where the acoustic drum kits (Score::acousticKit) are looked for.
std::filesystem::path DrumKitFolder();

// Plays the score through FluidSynth with the given SoundFont, off-line and sample-accurately; a
// score with an acoustic kit plays its drum set from that kit's SoundFont.
StereoAudio RenderScore(const Score& score, const std::filesystem::path& soundFont,
                        int sampleRate = kSampleRate);

}  // namespace tt::music
