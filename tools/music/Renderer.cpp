#include "tools/music/Renderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace tt::music {
namespace {

constexpr int kBlock = 64;  // FluidSynth's internal block length (FLUID_BUFSIZE)

struct MidiEvent {
  long long frame;
  int order;  // controls, then note-offs, then note-ons on one frame, so a repeated key is re-struck
  int channel;
  int key;
  int velocity;
};

std::string& LastSynthError() {
  static std::string text;
  return text;
}

// FluidSynth reports through a global log; keep its errors for our message and drop its chatter.
void CaptureError(int level, const char* message, void*) {
  if (level <= FLUID_ERR && message) LastSynthError() = message;
}

void QuietSynthLog() {
  fluid_set_log_function(FLUID_PANIC, CaptureError, nullptr);
  fluid_set_log_function(FLUID_ERR, CaptureError, nullptr);
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

struct SettingsDeleter {
  void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
  void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

// Hand percussion the sampled kits do not have, and the side stick whose dry click ticks the beats
// the final hit rings over (the kits' own is lost under their crash): these keep playing from the
// General MIDI kit.
bool HandPercussion(int key) {
  return key == drum::kSideStick || key == drum::kClap || key == drum::kTambourine || key == drum::kCowbell || key == drum::kMaracas ||
         key == drum::kShaker;
}

std::vector<MidiEvent> ToEvents(const Score& score, int sampleRate) {
  // A note that is struck again before it ends is cut at the new stroke; otherwise the earlier
  // note-off would silence the later note.
  std::map<std::pair<int, int>, std::vector<std::pair<long long, long long>>> spans;
  std::map<std::pair<int, int>, std::vector<int>> velocities;
  const bool kit = !score.acousticKit.empty();
  for (Note n : score.notes) {
    if (kit && n.channel == channel::kDrums && HandPercussion(n.key)) n.channel = channel::kPercussion;
    long long on = EventFrame(n.beat, score, sampleRate);
    long long off = std::max(EventFrame(n.beat + n.length, score, sampleRate), on + kBlock);
    spans[{n.channel, n.key}].push_back({on, off});
    velocities[{n.channel, n.key}].push_back(n.velocity);
  }
  std::vector<MidiEvent> events;
  for (auto& entry : spans) {
    // Named rather than bound: clang 14 cannot capture structured bindings in the lambda below.
    const auto& id = entry.first;
    const auto& list = entry.second;
    const std::vector<int>& vel = velocities[id];
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return list[a].first < list[b].first; });
    for (std::size_t k = 0; k < order.size(); ++k) {
      auto [on, off] = list[order[k]];
      if (k + 1 < order.size()) {
        long long nextOn = list[order[k + 1]].first;
        if (nextOn == on) continue;  // the same note twice at once: strike it once
        off = std::min(off, nextOn);
      }
      events.push_back({on, 1, id.first, id.second, vel[order[k]]});
      events.push_back({off, 0, id.first, id.second, 0});
    }
  }
  for (const Control& c : score.controls)
    events.push_back({EventFrame(c.beat, score, sampleRate), -1, c.channel, c.controller, c.value});
  std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
    if (a.frame != b.frame) return a.frame < b.frame;
    if (a.order != b.order) return a.order < b.order;
    if (a.channel != b.channel) return a.channel < b.channel;
    return a.key < b.key;
  });
  return events;
}

}  // namespace

#ifndef TT_DRUM_KIT_DIR
#define TT_DRUM_KIT_DIR "/usr/share/sounds/sf2"
#endif

std::filesystem::path DrumKitFolder() { return TT_DRUM_KIT_DIR; }

std::size_t FrameCount(const Score& score, int sampleRate) {
  return static_cast<std::size_t>(std::llround(score.LengthSeconds() * sampleRate));
}

long long EventFrame(double beat, const Score& score, int sampleRate) {
  double frame = beat * score.SecondsPerBeat() * sampleRate;
  return std::llround(frame / kBlock) * kBlock;
}

StereoAudio RenderScore(const Score& score, const std::filesystem::path& soundFont, int sampleRate) {
  QuietSynthLog();
  if (!std::filesystem::is_regular_file(soundFont))
    throw RenderError("SoundFont not found: " + soundFont.string() + " (install musescore-general-soundfont)");

  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
  if (!settings) throw RenderError("FluidSynth: cannot create settings");
  fluid_settings_t* s = settings.get();
  fluid_settings_setnum(s, "synth.sample-rate", sampleRate);
  fluid_settings_setnum(s, "synth.gain", 0.4);
  fluid_settings_setint(s, "synth.polyphony", 256);
  fluid_settings_setint(s, "synth.threadsafe-api", 0);
  // Loads only the samples of the presets the song uses: most of the SoundFont is never read.
  fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);
  fluid_settings_setint(s, "synth.reverb.active", 1);
  fluid_settings_setint(s, "synth.chorus.active", 1);
  fluid_settings_setnum(s, "synth.reverb.room-size", score.reverbRoom);
  fluid_settings_setnum(s, "synth.reverb.damp", score.reverbDamp);
  fluid_settings_setnum(s, "synth.reverb.width", 0.9);
  fluid_settings_setnum(s, "synth.reverb.level", score.reverbLevel);

  std::unique_ptr<fluid_synth_t, SynthDeleter> synthHolder(new_fluid_synth(s));
  if (!synthHolder) throw RenderError("FluidSynth: cannot create a synthesiser: " + LastSynthError());
  fluid_synth_t* synth = synthHolder.get();
  int font = fluid_synth_sfload(synth, soundFont.c_str(), 0);
  if (font == FLUID_FAILED)
    throw RenderError("FluidSynth cannot load the SoundFont " + soundFont.string() + ": " + LastSynthError());

  // Brightness (controller 74) opens and closes every voice's filter around the preset's own: the
  // sweeps into the choruses. General MIDI leaves it unmapped, so it is added to the defaults.
  {
    fluid_mod_t* mod = new_fluid_mod();
    if (!mod) throw RenderError("FluidSynth: cannot create a modulator");
    fluid_mod_set_source1(mod, 74, FLUID_MOD_CC | FLUID_MOD_BIPOLAR | FLUID_MOD_LINEAR | FLUID_MOD_POSITIVE);
    fluid_mod_set_source2(mod, FLUID_MOD_NONE, 0);
    fluid_mod_set_dest(mod, GEN_FILTERFC);
    fluid_mod_set_amount(mod, 6000.0);
    const int added = fluid_synth_add_default_mod(synth, mod, FLUID_SYNTH_ADD);
    delete_fluid_mod(mod);
    if (added != FLUID_OK) throw RenderError("FluidSynth: cannot map the brightness controller");
  }
  // The sampled kit takes channel 9's drum set; the hand percussion moves to a channel of its own
  // with the General MIDI kit.
  int kitFont = FLUID_FAILED;
  if (!score.acousticKit.empty()) {
    const std::filesystem::path kit = DrumKitFolder() / score.acousticKit;
    if (!std::filesystem::is_regular_file(kit))
      throw RenderError("drum kit not found: " + kit.string() + " (install avldrums.lv2-soundfont)");
    kitFont = fluid_synth_sfload(synth, kit.c_str(), 0);
    if (kitFont == FLUID_FAILED)
      throw RenderError("FluidSynth cannot load the drum kit " + kit.string() + ": " + LastSynthError());
  }
  for (const ChannelSetup& c : score.channels) {
    if (c.channel == channel::kDrums && kitFont != FLUID_FAILED) {
      if (fluid_synth_set_channel_type(synth, channel::kPercussion, CHANNEL_TYPE_DRUM) != FLUID_OK ||
          fluid_synth_program_select(synth, channel::kPercussion, font, c.bank, c.voice.program) != FLUID_OK ||
          fluid_synth_program_select(synth, c.channel, kitFont, 0, 0) != FLUID_OK)
        throw RenderError("the drum kit " + score.acousticKit + " cannot be set up");
      for (int ch : {c.channel, channel::kPercussion}) {
        // The General MIDI kit's tambourine and shaker ring bright (a band near 11 kHz on every
        // stroke) over the sampled kit: they sit a few decibels under it.
        fluid_synth_cc(synth, ch, 7, ch == channel::kPercussion ? c.voice.volume * 3 / 4 : c.voice.volume);
        fluid_synth_cc(synth, ch, 10, c.voice.pan);
        fluid_synth_cc(synth, ch, 91, c.voice.reverb);
        fluid_synth_cc(synth, ch, 93, c.voice.chorus);
      }
      continue;
    }
    if (fluid_synth_program_select(synth, c.channel, font, c.bank, c.voice.program) != FLUID_OK)
      throw RenderError("the SoundFont " + soundFont.string() + " has no preset " + std::to_string(c.bank) +
                        ":" + std::to_string(c.voice.program));
    fluid_synth_cc(synth, c.channel, 7, c.voice.volume);
    fluid_synth_cc(synth, c.channel, 10, c.voice.pan);
    fluid_synth_cc(synth, c.channel, 91, c.voice.reverb);
    fluid_synth_cc(synth, c.channel, 93, c.voice.chorus);
    // Pads keep ringing for seconds after their note-off, and at four voices a note they cost more
    // than the rest of the song; a shorter release keeps the sound and halves the rendering time.
    if (c.voice.releaseCents != 0)
      fluid_synth_set_gen(synth, c.channel, GEN_VOLENVRELEASE, static_cast<float>(c.voice.releaseCents));
  }

  StereoAudio audio;
  audio.sampleRate = sampleRate;
  const std::size_t total = FrameCount(score, sampleRate);
  audio.left.assign(total, 0.0f);
  audio.right.assign(total, 0.0f);
  std::size_t done = 0;
  auto renderTo = [&](std::size_t frame) {
    frame = std::min(frame, total);
    while (done < frame) {
      int count = static_cast<int>(std::min<std::size_t>(frame - done, 1 << 16));
      if (fluid_synth_write_float(synth, count, audio.left.data() + done, 0, 1, audio.right.data() + done, 0,
                                  1) != FLUID_OK)
        throw RenderError("FluidSynth failed while rendering: " + LastSynthError());
      done += static_cast<std::size_t>(count);
    }
  };
  for (const MidiEvent& e : ToEvents(score, sampleRate)) {
    if (e.frame >= static_cast<long long>(total)) break;
    renderTo(static_cast<std::size_t>(e.frame));
    if (e.order < 0) {
      fluid_synth_cc(synth, e.channel, e.key, e.velocity);
    } else if (e.order == 1) {
      fluid_synth_noteon(synth, e.channel, e.key, e.velocity);
    } else {
      fluid_synth_noteoff(synth, e.channel, e.key);
    }
  }
  renderTo(total);
  return audio;
}

}  // namespace tt::music
