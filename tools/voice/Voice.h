#pragma once
#include <cstddef>

#include "tools/music/Renderer.h"

namespace tt::voice {

// How a spoken word is cut and levelled for the game.
struct TrimSettings {
  // A sample counts as sound once it reaches this fraction of the word's peak (-34 dB): the
  // synthesiser's breath before the word and its fade after stay below it.
  float threshold = 0.02f;
  // Kept before the first loud sample so the consonant's attack is not cut, and after the last one
  // for the decay of the final vowel.
  double leadSeconds = 0.004;
  double tailSeconds = 0.02;
  // Short ramps at both cut points so neither end clicks.
  double fadeInSeconds = 0.002;
  double fadeOutSeconds = 0.02;
  // Peak level of the finished clip: a clear word over the music's -2 dBFS peaks would clip, so it
  // sits a little under them and the voice group's level does the rest.
  float peak = 0.5f;
};

// Cuts the silence (and the synthesiser's near-silence) off both ends of `audio`, ramps the cut
// ends and brings the peak to settings.peak. Throws music::RenderError when nothing reaches the
// threshold (an empty or silent rendering: the word would be missing in the game).
music::StereoAudio TrimWord(const music::StereoAudio& audio, const TrimSettings& settings = {});

// A hint must be over before the beat it names is due: a word longer than `maxSeconds` is played
// faster to fit (overlap-add of short windows, each placed where it joins the last best, so the
// voice keeps its pitch), its ends ramped again. Shorter words come back as they are.
music::StereoAudio FitWord(const music::StereoAudio& audio, double maxSeconds);

}  // namespace tt::voice
