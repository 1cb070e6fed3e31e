#pragma once
#include <filesystem>
#include <string_view>
#include <vector>

#include "tools/music/Renderer.h"

namespace tt::sfx {

// One General MIDI sound on a MIDI channel (9 is the percussion kit: the key picks the drum).
struct Instrument {
  int channel = 0;
  int program = 0;
  int volume = 110;   // CC 7
  int pan = 64;       // CC 10
  int reverb = 20;    // CC 91
  int bendRange = 2;  // pitch wheel range in semitones
};

struct Stroke {
  double at = 0;      // seconds from the start of the clip
  int channel = 0;
  int key = 60;
  int velocity = 100;
  double length = 0.1;  // seconds until the key is let go (the sound's own release follows)
};

// A control that moves in straight lines between its points: pitch in semitones, or the
// expression controller (CC 11, 0..127). Before the first point and after the last it holds.
struct ControlPoint {
  double at = 0;
  double value = 0;
};
struct ControlCurve {
  int channel = 0;
  std::vector<ControlPoint> points;
};

struct Effect {
  std::string_view id;
  double length = 0.3;    // seconds; the clip is exactly this long
  double fadeOut = 0.05;  // seconds at the end faded to silence, so a cut-off tail never clicks
  // Level of the loudest 50 ms, in dBFS. The music is mastered to -16 dBFS RMS with -2 dBFS peaks;
  // an effect about as loud as the music's average is heard on top of it (its attack is what stands
  // out) and, added to the music's peaks, still stays clear of clipping.
  double loudnessDb = -16;
  double lowpassHz = 0;   // 0: none
  double highpassHz = 0;  // 0: none
  std::vector<Instrument> instruments;
  std::vector<Stroke> strokes;
  std::vector<ControlCurve> bends;
  std::vector<ControlCurve> swells;
};

// No sample of an effect goes past this (-6 dBFS), whatever its loudness asks: it plays over music
// that peaks at -2 dBFS.
constexpr double kCeiling = 0.5;
// Length of the window the loudness is measured over.
constexpr double kLoudnessWindow = 0.05;

// Every effect the game uses: pong, phew, countdown, click, wind_ready, wind_blow.
const std::vector<Effect>& Effects();
const Effect* FindEffect(std::string_view id);

// Loudest RMS over any kLoudnessWindow of the clip, in dBFS (both channels); -inf for silence.
double LoudestWindowDb(const music::StereoAudio& audio);

// Plays the effect through FluidSynth and finishes it: filters, loudness, ceiling, the final fade.
music::StereoAudio RenderEffect(const Effect& effect, const std::filesystem::path& soundFont);

// RenderEffect written to `out` (.ogg or .wav), appearing only once complete.
void RenderEffectFile(const Effect& effect, const std::filesystem::path& soundFont,
                      const std::filesystem::path& out);

}  // namespace tt::sfx
