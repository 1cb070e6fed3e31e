// Reads a recording of the output (parec --raw, 48 kHz stereo) of one run and reports when the pongs
// and the spoken hints were heard against the music's beats. bench/speaker_timing.sh makes the
// recordings: the game in its window on a null sink, the sink's monitor recorded.
//
// bench_speaker_timing RECORDING.raw TRACK BPM PONG VOICE... [--beats FILE]
// bench_speaker_timing --gaps RECORDING.raw [FROM]   (dropouts: digital silence inside sound, from FROM s)
// bench_speaker_timing --voice-save DIR   (a save in DIR whose hints are heard: a new save has them off)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "bench/SpeakerTiming.h"
#include "engine/core/Application.h"
#include "game/persistence/SaveCommands.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"

namespace {
void Print(const char* what, const tt::bench::Stats& s) {
  std::printf("%-10s n=%3d  mean %+7.2f ms  sd %6.2f ms  worst %6.2f ms\n", what, s.count, s.mean, s.sd, s.worst);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--voice-save") == 0) {
    tt::Application::persistentDataPath = argv[2];
    tt::game::SaveData record;
    record.voiceVolume = 1.0f;
    return tt::game::SerializationManager::Save(std::string(tt::game::kSaveFileName), record) ? 0 : 1;
  }
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--gaps") == 0) {
    const double from = argc == 4 ? std::atof(argv[3]) : 0.0;
    // Silence on both channels: a mono mix would also be 0 where they cancel.
    tt::bench::Signal r = tt::bench::LoadRawStereo16(argv[2], 48000);
    {
      std::ifstream in(argv[2], std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (size_t i = 0; i < r.samples.size(); ++i) {
        int16_t lr[2];
        std::memcpy(lr, bytes.data() + 4 * i, 4);
        r.samples[i] = static_cast<float>(std::abs(lr[0]) + std::abs(lr[1])) / 32768.0f;
      }
    }
    std::vector<long> gaps = tt::bench::Dropouts(r, 0.002, 0.005);
    std::erase_if(gaps, [&](long g) { return static_cast<double>(g) < from * r.rate; });
    std::printf("%.1f s recorded, %zu dropouts\n", static_cast<double>(r.samples.size()) / r.rate, gaps.size());
    for (long g : gaps) std::printf("  dropout at %.3f s\n", static_cast<double>(g) / r.rate);
    return gaps.empty() ? 0 : 1;
  }
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s RECORDING.raw TRACK BPM PONG VOICE... [--beats FILE]\n", argv[0]);
    return 2;
  }
  constexpr int kRate = 48000;
  std::vector<std::string> voices;
  std::string beatsFile;
  for (int i = 5; i < argc; ++i) {
    if (std::strcmp(argv[i], "--beats") == 0 && i + 1 < argc)
      beatsFile = argv[++i];
    else
      voices.emplace_back(argv[i]);
  }
  const tt::bench::Signal recording = tt::bench::LoadRawStereo16(argv[1], kRate);
  const tt::bench::Signal track = tt::bench::LoadSound(argv[2], kRate);
  const double bpm = std::stod(argv[3]);
  const tt::bench::Signal pong = tt::bench::LoadSound(argv[4], kRate);
  std::vector<std::vector<float>> voiceClips;
  for (const auto& v : voices) voiceClips.push_back(tt::bench::LoadSound(v, kRate).samples);
  if (recording.samples.empty() || track.samples.empty() || pong.samples.empty()) {
    std::fprintf(stderr, "bench_speaker_timing: a file could not be read\n");
    return 2;
  }
  const tt::bench::Analysis a = tt::bench::Analyse(recording, track, bpm, pong.samples, voiceClips);
  if (a.musicStart < 0) {
    std::fprintf(stderr, "bench_speaker_timing: the music was not found in the recording (best %.2f)\n",
                 a.musicScore);
    return 1;
  }
  std::vector<tt::bench::Heard> countdown, music;
  for (const auto& h : a.pongs) (h.beat < 0 ? countdown : music).push_back(h);
  std::printf("music heard from %.3f s of the recording (match %.2f)\n", static_cast<double>(a.musicStart) / kRate,
              a.musicScore);
  Print("countdown", tt::bench::Summarise(countdown));
  Print("pongs", tt::bench::Summarise(music));
  Print("voices", tt::bench::Summarise(a.voices));
  if (!beatsFile.empty()) {
    if (FILE* f = std::fopen(beatsFile.c_str(), "w")) {
      for (const auto& h : a.pongs) std::fprintf(f, "pong %d %+.2f %.2f\n", h.beat, h.offsetMs, h.score);
      for (const auto& h : a.voices) std::fprintf(f, "voice %d %+.2f %.2f\n", h.beat, h.offsetMs, h.score);
      std::fclose(f);
    }
  }
  return 0;
}
