#pragma once
// Songs made in the test: a drum kit and a bass on a known beat grid, written with libsndfile, so the
// analysis can be checked against the truth.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tt::game::testing {

struct SongRecipe {
  double bpm = 120.0;
  double endBpm = 0.0;        // > 0: the tempo moves evenly from bpm to this over the song
  double leadSilence = 0.0;   // seconds before the first beat
  double seconds = 40.0;      // of music after the silence
  bool offbeatHats = true;
  bool snare = true;
  int rate = 44100;
};

// Beat times of the recipe, from the first beat on.
inline std::vector<double> BeatTimes(const SongRecipe& r) {
  std::vector<double> beats;
  for (double t = 0.0; t < r.seconds;) {
    beats.push_back(r.leadSilence + t);
    const double bpm = r.endBpm > 0 ? r.bpm + (r.endBpm - r.bpm) * t / r.seconds : r.bpm;
    t += 60.0 / bpm;
  }
  return beats;
}

inline std::vector<float> RenderSong(const SongRecipe& r) {
  const double length = r.leadSilence + r.seconds + 1.0;
  std::vector<float> out(static_cast<size_t>(length * r.rate), 0.0f);
  uint32_t seed = 12345;
  const auto noise = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  };
  const auto add = [&](double at, double dur, auto&& voice) {
    const auto from = static_cast<size_t>(at * r.rate);
    for (size_t i = 0; i < static_cast<size_t>(dur * r.rate) && from + i < out.size(); ++i)
      out[from + i] += voice(static_cast<double>(i) / r.rate);
  };
  const std::vector<double> beats = BeatTimes(r);
  const double bassNotes[] = {55.0, 55.0, 65.4, 49.0};
  for (size_t n = 0; n < beats.size(); ++n) {
    const double t = beats[n];
    const double next = n + 1 < beats.size() ? beats[n + 1] : t + 60.0 / r.bpm;
    // Kick: a falling sine with a fast decay.
    add(t, 0.25, [](double s) {
      const double f = 50.0 + 100.0 * std::exp(-s * 30.0);
      return static_cast<float>(0.8 * std::sin(2 * M_PI * f * s) * std::exp(-s * 12.0));
    });
    // Bass under it, a quiet saw-ish tone over the beat.
    const double bf = bassNotes[(n / 4) % 4];
    add(t, (next - t) * 0.9, [bf](double s) {
      return static_cast<float>(0.15 * std::sin(2 * M_PI * bf * 2 * s) * std::exp(-s * 3.0));
    });
    if (r.snare && n % 2 == 1)
      add(t, 0.15, [&](double s) { return 0.35f * noise() * static_cast<float>(std::exp(-s * 25.0)); });
    if (r.offbeatHats)
      add((t + next) / 2, 0.05, [&](double s) { return 0.12f * noise() * static_cast<float>(std::exp(-s * 80.0)); });
  }
  float peak = 0.0f;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  if (peak > 0.0f)
    for (float& v : out) v *= 0.9f / peak;
  return out;
}

// Writes mono samples as a file of the given libsndfile format (SF_FORMAT_WAV | SF_FORMAT_PCM_16,
// SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS); title and artist become tags
// where the format has them. False when the file cannot be written.
inline bool WriteSong(const std::string& path, const std::vector<float>& mono, int rate, int format,
                      const std::string& title = {}, const std::string& artist = {}, int channels = 2) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  if (!title.empty()) sf_set_string(f, SF_STR_TITLE, title.c_str());
  if (!artist.empty()) sf_set_string(f, SF_STR_ARTIST, artist.c_str());
  std::vector<float> frames;
  frames.reserve(mono.size() * static_cast<size_t>(channels));
  for (float s : mono)
    for (int c = 0; c < channels; ++c) frames.push_back(s);
  const sf_count_t wrote = sf_writef_float(f, frames.data(), static_cast<sf_count_t>(mono.size()));
  sf_close(f);
  return wrote == static_cast<sf_count_t>(mono.size());
}

}  // namespace tt::game::testing
