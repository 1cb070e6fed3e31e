/*
 * Keeps a fixed table of short sound effects and turns an entry into a finished stereo clip. An
 * entry is only data: instruments, key strokes and control curves, which Play feeds to a
 * FluidSynth synthesiser block by block. RenderEffect then filters the raw audio, fades its ends
 * and sets its level, in that order, and RenderEffectFile writes the result with a title and a
 * serial. The table is built once and shared, and synthesiser errors are collected in one static
 * string that the thrown RenderErrors quote.
 */
#include "tools/sfx/Effects.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "tools/music/AudioFile.h"

namespace tt::sfx {
namespace {

using music::RenderError;
using music::StereoAudio;

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = music::kSampleRate;
constexpr int kBlock = 64;  // FluidSynth's own block: notes and controls change on its boundaries
// MIDI channels count from 0 here, so this is the tenth. Play takes its preset from the percussion
// bank.
constexpr int kDrums = 9;

// General MIDI programs (counted from 0) and percussion keys the effects are made of.
namespace gm {
constexpr int kGlockenspiel = 9, kVibraphone = 11, kMarimba = 12, kPanFlute = 75, kReverseCymbal = 119,
              kBreathNoise = 121, kSeashore = 122;
constexpr int kSideStick = 37, kClaves = 75, kHiWoodBlock = 76, kLowWoodBlock = 77;
}  // namespace gm

// The brace lists follow the field order in Effects.h: an instrument is channel, program, volume,
// pan, reverb, bend range; a stroke is time, channel, key, velocity, length. Each channel that a
// stroke or curve uses needs an instrument in the same effect, or Play throws.
std::vector<Effect> MakeEffects() {
  std::vector<Effect> all;

  // A ball on a bat: a hollow wooden knock with a short pitched ring, gone in a quarter second.
  Effect pong;
  pong.id = "pong";
  pong.length = 0.26;
  pong.fadeOut = 0.06;
  pong.loudnessDb = -16;
  pong.highpassHz = 160;
  pong.instruments = {{kDrums, 0, 120, 64, 12}, {0, gm::kMarimba, 100, 64, 12}};
  pong.strokes = {{0.0, kDrums, gm::kHiWoodBlock, 112, 0.08},
                  {0.0, kDrums, gm::kSideStick, 55, 0.05},
                  {0.0, 0, 86, 70, 0.09}};
  all.push_back(pong);

  // A retry that saves the ball: a breathy falling fifth, the sound of relief.
  Effect phew;
  phew.id = "phew";
  phew.length = 0.75;
  phew.fadeOut = 0.18;
  phew.loudnessDb = -18;
  phew.lowpassHz = 9000;
  phew.highpassHz = 200;
  // The last number widens the wheel range to 12 semitones. With the default of 2, the falls of 7
  // and 5 semitones below would be clamped to 2.
  phew.instruments = {{0, gm::kPanFlute, 110, 58, 30, 12}, {1, gm::kBreathNoise, 120, 70, 30, 12}};
  phew.strokes = {{0.0, 0, 81, 92, 0.55}, {0.0, 1, 74, 110, 0.6}};
  phew.bends = {{0, {{0.06, 0}, {0.6, -7}}}, {1, {{0.05, 0}, {0.6, -5}}}};
  phew.swells = {{1, {{0.0, 50}, {0.12, 127}, {0.7, 0}}}};
  all.push_back(phew);

  // One step of the countdown: a bright bell over a clave, higher and longer than a hit.
  Effect countdown;
  countdown.id = "countdown";
  countdown.length = 0.42;
  countdown.fadeOut = 0.12;
  countdown.loudnessDb = -17;
  countdown.highpassHz = 250;
  countdown.instruments = {{kDrums, 0, 100, 64, 20}, {0, gm::kGlockenspiel, 110, 64, 30}};
  countdown.strokes = {{0.0, kDrums, gm::kClaves, 80, 0.05}, {0.0, 0, 88, 96, 0.25}};
  all.push_back(countdown);

  // A button of the phone: a dry, short tick.
  Effect click;
  click.id = "click";
  click.length = 0.07;
  click.fadeOut = 0.025;
  click.loudnessDb = -22;
  click.highpassHz = 700;
  click.instruments = {{kDrums, 0, 110, 64, 0}};
  click.strokes = {{0.0, kDrums, gm::kSideStick, 96, 0.03}, {0.0, kDrums, gm::kLowWoodBlock, 40, 0.03}};
  all.push_back(click);

  // The latency calibration's metronome: a dry, sharp wood block whose attack is the beat itself,
  // so nothing smears the moment a player taps to; the first beat of each bar on the higher block.
  Effect tick;
  tick.id = "tick";
  tick.length = 0.09;
  tick.fadeOut = 0.03;
  tick.loudnessDb = -18;
  tick.highpassHz = 500;
  tick.instruments = {{kDrums, 0, 120, 64, 0}};
  tick.strokes = {{0.0, kDrums, gm::kLowWoodBlock, 110, 0.04}};
  all.push_back(tick);

  // Copied once tick is complete, so the accent shares its high-pass and drum kit; a change to
  // those in tick reaches both.
  Effect tickAccent = tick;
  tickAccent.id = "tick_accent";
  tickAccent.length = 0.14;
  tickAccent.fadeOut = 0.05;
  tickAccent.loudnessDb = -15;
  tickAccent.strokes = {{0.0, kDrums, gm::kHiWoodBlock, 124, 0.06}, {0.0, kDrums, gm::kClaves, 90, 0.06}};
  all.push_back(tickAccent);

  // The wind's warning: a cymbal drawn in backwards under two rising bell notes - something is
  // coming.
  Effect windReady;
  windReady.id = "wind_ready";
  windReady.length = 0.9;
  windReady.fadeOut = 0.12;
  windReady.loudnessDb = -18;
  windReady.highpassHz = 180;
  windReady.instruments = {{0, gm::kReverseCymbal, 105, 64, 40}, {1, gm::kVibraphone, 110, 64, 45}};
  // The cymbal is held for the whole clip, while the second bell, five semitones up, enters 0.18 s
  // after the first.
  windReady.strokes = {{0.0, 0, 60, 110, 0.9}, {0.0, 1, 79, 84, 0.2}, {0.18, 1, 84, 96, 0.4}};
  windReady.swells = {{0, {{0.0, 70}, {0.8, 127}}}};
  all.push_back(windReady);

  // The gust itself: surf and breath noise that swell in, rise in pitch as the wind picks up and
  // fall away as it passes.
  Effect windBlow;
  windBlow.id = "wind_blow";
  windBlow.length = 1.1;
  windBlow.fadeOut = 0.25;
  windBlow.loudnessDb = -17;
  windBlow.lowpassHz = 7000;
  windBlow.highpassHz = 120;
  windBlow.instruments = {{0, gm::kSeashore, 120, 44, 40, 12}, {1, gm::kBreathNoise, 120, 84, 40, 12}};
  windBlow.strokes = {{0.0, 0, 72, 124, 1.1}, {0.0, 1, 84, 110, 1.0}};
  windBlow.bends = {{0, {{0.0, 0}, {0.35, 3}, {1.1, -2}}}, {1, {{0.0, -2}, {0.3, 5}, {0.95, -4}}}};
  // The breath noise reaches zero at 0.9 s, before its key is let go at 1.0 s, so only the surf
  // carries the end of the clip.
  windBlow.swells = {{0, {{0.0, 10}, {0.3, 127}, {1.1, 30}}}, {1, {{0.0, 0}, {0.25, 115}, {0.9, 0}}}};
  all.push_back(windBlow);

  return all;
}

// Interpolates linearly between the two points around t; the points must be in time order. For the
// first bend of phew, 0 at 0.06 s to -7 at 0.6 s, t = 0.33 is halfway and gives -3.5.
double CurveAt(const ControlCurve& curve, double t) {
  const auto& p = curve.points;
  if (p.empty()) return 0;
  if (t <= p.front().at) return p.front().value;
  // The first point at or after t closes the segment. Two points at the same time make a jump: the
  // earlier value holds at that moment and the later one just after it.
  for (std::size_t i = 1; i < p.size(); ++i) {
    if (t <= p[i].at) {
      double span = p[i].at - p[i - 1].at;
      double f = span > 0 ? (t - p[i - 1].at) / span : 1.0;
      return p[i - 1].value + (p[i].value - p[i - 1].value) * f;
    }
  }
  return p.back().value;
}

// RBJ biquad, second order (Butterworth Q), run forwards once.
void Biquad(std::vector<float>& x, double cutoff, bool highpass) {
  // The cutoff as an angle per sample. It must stay below half the sample rate: above that the
  // sine turns negative and the filter becomes unstable.
  const double w = 2 * kPi * cutoff / kRate;
  const double alpha = std::sin(w) / (2 * std::sqrt(0.5));
  const double cosw = std::cos(w);
  const double a0 = 1 + alpha;
  // Each coefficient is divided by a0 here, so the loop needs no division.
  const double b0 = (highpass ? (1 + cosw) / 2 : (1 - cosw) / 2) / a0;
  const double b1 = (highpass ? -(1 + cosw) : (1 - cosw)) / a0;
  const double b2 = b0;
  const double a1 = -2 * cosw / a0, a2 = (1 - alpha) / a0;
  // The history is kept in double and only the stored sample is rounded to float, so rounding
  // errors are not fed back. It starts from silence on each call, which is why each channel needs
  // a call of its own.
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (float& s : x) {
    double in = s;
    double out = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = out;
    s = static_cast<float>(out);
  }
}

// The log callback has no way to return its text to Play, so it leaves it here, where it stays
// until the next message replaces it.
std::string& LastSynthError() {
  static std::string text;
  return text;
}

// FluidSynth numbers its levels from the most severe upwards, so this keeps panics and errors.
void CaptureError(int level, const char* message, void*) {
  if (level <= FLUID_ERR && message) LastSynthError() = message;
}

struct SettingsDeleter {
  void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
  void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

// Rounds a time to the nearest block boundary. At 44100 frames per second, 0.18 s is 7938 frames
// or 124.03 blocks, which becomes frame 7936.
long long FrameOf(double seconds) { return std::llround(seconds * kRate / kBlock) * kBlock; }

StereoAudio Play(const Effect& e, const std::filesystem::path& soundFont) {
  // The log functions are global to the library, and are set before anything is created so that a
  // failure during creation is captured too. The null handlers silence the lower levels.
  fluid_set_log_function(FLUID_PANIC, CaptureError, nullptr);
  fluid_set_log_function(FLUID_ERR, CaptureError, nullptr);
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  if (!std::filesystem::is_regular_file(soundFont))
    throw RenderError("SoundFont not found: " + soundFont.string() + " (install musescore-general-soundfont)");

  // Declared before the synthesiser so that it is destroyed after it: the synthesiser uses these
  // settings for as long as it lives.
  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
  if (!settings) throw RenderError("FluidSynth: cannot create settings");
  fluid_settings_t* s = settings.get();
  fluid_settings_setnum(s, "synth.sample-rate", kRate);
  fluid_settings_setnum(s, "synth.gain", 0.5);
  fluid_settings_setint(s, "synth.threadsafe-api", 0);
  // Loads samples only for the presets that get selected, which spares reading a whole large
  // SoundFont for one or two instruments.
  fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);
  fluid_settings_setint(s, "synth.reverb.active", 1);
  fluid_settings_setint(s, "synth.chorus.active", 0);
  fluid_settings_setnum(s, "synth.reverb.room-size", 0.3);
  fluid_settings_setnum(s, "synth.reverb.damp", 0.5);
  fluid_settings_setnum(s, "synth.reverb.level", 0.5);
  std::unique_ptr<fluid_synth_t, SynthDeleter> holder(new_fluid_synth(s));
  if (!holder) throw RenderError("FluidSynth: cannot create a synthesiser: " + LastSynthError());
  fluid_synth_t* synth = holder.get();
  int font = fluid_synth_sfload(synth, soundFont.c_str(), 0);
  if (font == FLUID_FAILED)
    throw RenderError("FluidSynth cannot load the SoundFont " + soundFont.string() + ": " + LastSynthError());

  for (const Instrument& in : e.instruments) {
    // SoundFonts keep percussion kits in bank 128 and the General MIDI melodic sounds in bank 0.
    const int bank = in.channel == kDrums ? 128 : 0;
    if (fluid_synth_program_select(synth, in.channel, font, bank, in.program) != FLUID_OK)
      throw RenderError(std::string(e.id) + ": the SoundFont " + soundFont.string() + " has no preset " +
                        std::to_string(bank) + ":" + std::to_string(in.program));
    fluid_synth_cc(synth, in.channel, 7, in.volume);
    fluid_synth_cc(synth, in.channel, 10, in.pan);
    fluid_synth_cc(synth, in.channel, 91, in.reverb);
    // The wheel value computed in the render loop divides by this same range, so the two must
    // agree for a bend to come out in semitones.
    fluid_synth_pitch_wheel_sens(synth, in.channel, in.bendRange);
  }
  // Doubles as the check that a channel has an instrument; some callers drop the result and want
  // only the exception.
  auto rangeOf = [&](int channel) {
    for (const Instrument& in : e.instruments)
      if (in.channel == channel) return in.bendRange;
    throw RenderError(std::string(e.id) + ": channel " + std::to_string(channel) + " has no instrument");
  };

  struct KeyEvent {
    long long frame;
    bool on;
    int channel, key, velocity;
  };
  std::vector<KeyEvent> keys;
  for (const Stroke& st : e.strokes) {
    rangeOf(st.channel);
    long long on = FrameOf(st.at);
    keys.push_back({on, true, st.channel, st.key, st.velocity});
    // A note lasts at least one block. If both events fell on the same frame, the sort below would
    // put the release before the strike and the note would never be let go.
    keys.push_back({std::max(on + kBlock, FrameOf(st.at + st.length)), false, st.channel, st.key, 0});
  }
  // At the same frame releases come before strikes, so a key struck again is not cut off by the
  // end of its previous note. Other ties keep the order of the table.
  std::stable_sort(keys.begin(), keys.end(), [](const KeyEvent& a, const KeyEvent& b) {
    return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
  });

  StereoAudio audio;
  const std::size_t total = static_cast<std::size_t>(std::llround(e.length * kRate));
  audio.left.assign(total, 0.0f);
  audio.right.assign(total, 0.0f);
  std::size_t next = 0;
  // Each round sets the controls, sends the keys that are due, then renders one block. Events at
  // or past the end of the clip are never sent; the clip simply stops there.
  for (std::size_t frame = 0; frame < total; frame += kBlock) {
    const double t = static_cast<double>(frame) / kRate;
    // Controls first, so a note struck in this block starts at the curve's value.
    for (const ControlCurve& c : e.bends) {
      const double range = rangeOf(c.channel);
      // 8192 is the wheel at rest. A bend of -7 with a range of 12 gives 8192 - 4779, so 3413; a
      // full upward bend would give 16384, one more than the wheel's 14 bits hold, hence the
      // clamp.
      int wheel = static_cast<int>(std::lround(8192 + CurveAt(c, t) / range * 8192));
      fluid_synth_pitch_bend(synth, c.channel, std::clamp(wheel, 0, 16383));
    }
    for (const ControlCurve& c : e.swells) {
      rangeOf(c.channel);
      fluid_synth_cc(synth, c.channel, 11, std::clamp(static_cast<int>(std::lround(CurveAt(c, t))), 0, 127));
    }
    while (next < keys.size() && keys[next].frame <= static_cast<long long>(frame)) {
      const KeyEvent& k = keys[next++];
      if (k.on) {
        fluid_synth_noteon(synth, k.channel, k.key, k.velocity);
      } else {
        fluid_synth_noteoff(synth, k.channel, k.key);
      }
    }
    // The last block may be shorter than the others; a full one would write past the end of both
    // channels.
    const int count = static_cast<int>(std::min<std::size_t>(kBlock, total - frame));
    if (fluid_synth_write_float(synth, count, audio.left.data() + frame, 0, 1, audio.right.data() + frame, 0, 1) !=
        FLUID_OK)
      throw RenderError("FluidSynth failed while rendering " + std::string(e.id) + ": " + LastSynthError());
  }
  return audio;
}

}  // namespace

// Built on the first call and kept until the program ends, so the pointers FindEffect returns stay
// valid.
const std::vector<Effect>& Effects() {
  static const std::vector<Effect> all = MakeEffects();
  return all;
}

const Effect* FindEffect(std::string_view id) {
  for (const Effect& e : Effects())
    if (e.id == id) return &e;
  return nullptr;
}

// Slides a window over the clip with a running sum of squares, so the cost does not grow with the
// window's length. A clip shorter than the window is measured as a whole.
double LoudestWindowDb(const StereoAudio& audio) {
  const std::size_t n = audio.Frames();
  const std::size_t w = std::min<std::size_t>(n, static_cast<std::size_t>(kLoudnessWindow * audio.sampleRate));
  if (w == 0) return -std::numeric_limits<double>::infinity();
  double sum = 0, best = 0;
  auto energy = [&](std::size_t i) {
    return static_cast<double>(audio.left[i]) * audio.left[i] + static_cast<double>(audio.right[i]) * audio.right[i];
  };
  for (std::size_t i = 0; i < w; ++i) sum += energy(i);
  best = sum;
  for (std::size_t i = w; i < n; ++i) {
    // The window moves by one frame: the new one enters and the oldest leaves.
    sum += energy(i) - energy(i - w);
    best = std::max(best, sum);
  }
  // Each frame adds two samples to the sum. A constant 0.5 in both channels gives a mean square of
  // 0.25, about -6 dBFS.
  const double meanSquare = best / (2.0 * static_cast<double>(w));
  if (meanSquare <= 0) return -std::numeric_limits<double>::infinity();
  return 10 * std::log10(meanSquare);
}

StereoAudio RenderEffect(const Effect& effect, const std::filesystem::path& soundFont) {
  // Checked before the synthesiser is started. A fade as long as the whole clip is allowed.
  if (effect.length <= 0 || effect.fadeOut < 0 || effect.fadeOut > effect.length)
    throw RenderError(std::string(effect.id) + ": the length and the fade do not fit");
  StereoAudio audio = Play(effect, soundFont);
  for (auto* ch : {&audio.left, &audio.right}) {
    if (effect.highpassHz > 0) Biquad(*ch, effect.highpassHz, true);
    if (effect.lowpassHz > 0) Biquad(*ch, effect.lowpassHz, false);
  }
  // A short fade-in keeps the first sample from jumping out of silence; the fade-out ends in it.
  // Both come before the level is set, since a clip can be loudest where it fades out.
  const std::size_t n = audio.Frames();
  const std::size_t fadeIn = std::min<std::size_t>(n, static_cast<std::size_t>(0.001 * kRate));
  const std::size_t fadeOut = std::min<std::size_t>(n, static_cast<std::size_t>(effect.fadeOut * kRate));
  for (std::size_t i = 0; i < n; ++i) {
    double g = 1.0;
    if (i < fadeIn) g *= static_cast<double>(i) / static_cast<double>(fadeIn);
    // A raised cosine that reaches zero exactly on the last frame. With a fade of 4 frames, f runs
    // 0.75, 0.5, 0.25, 0 and the gain 0.85, 0.5, 0.15, 0. The fade was capped at n, so the
    // subtraction cannot wrap.
    if (fadeOut > 0 && i >= n - fadeOut) {
      const double f = static_cast<double>(n - 1 - i) / static_cast<double>(fadeOut);
      g *= 0.5 - 0.5 * std::cos(kPi * f);
    }
    audio.left[i] = static_cast<float>(audio.left[i] * g);
    audio.right[i] = static_cast<float>(audio.right[i] * g);
  }
  const double loudness = LoudestWindowDb(audio);
  // Near-silence would otherwise be raised by an enormous gain, and complete silence would divide
  // by a zero peak below.
  if (!std::isfinite(loudness) || loudness < -90)
    throw RenderError(std::string(effect.id) + ": the SoundFont played nothing");
  // A clip measured at -26 dBFS that should be at -16 needs 10 dB, a factor of about 3.16.
  double gain = std::pow(10.0, (effect.loudnessDb - loudness) / 20.0);
  float peak = 0;
  for (std::size_t i = 0; i < n; ++i) peak = std::max({peak, std::abs(audio.left[i]), std::abs(audio.right[i])});
  // The ceiling wins over the wanted loudness. With a peak of 0.25, that factor of 3.16 is cut to
  // 2, and the clip ends up quieter than loudnessDb asks.
  gain = std::min(gain, kCeiling / peak);
  for (std::size_t i = 0; i < n; ++i) {
    audio.left[i] = static_cast<float>(audio.left[i] * gain);
    audio.right[i] = static_cast<float>(audio.right[i] * gain);
  }
  return audio;
}

void RenderEffectFile(const Effect& effect, const std::filesystem::path& soundFont,
                      const std::filesystem::path& out) {
  music::TrackTags tags;
  tags.title = std::string(effect.id);
  // A serial from the name: the same effect always gives the same bytes.
  std::uint32_t serial = 2166136261u;
  // An FNV-1a hash, relying on unsigned wrap-around. The cast keeps the result the same whether
  // plain char is signed or not.
  for (char c : effect.id) serial = (serial ^ static_cast<unsigned char>(c)) * 16777619u;
  tags.streamSerial = serial;
  // The clip is rendered before the writer is entered, so a failed render leaves the output path
  // untouched.
  music::WriteAudioFile(RenderEffect(effect, soundFont), tags, out);
}

}  // namespace tt::sfx
