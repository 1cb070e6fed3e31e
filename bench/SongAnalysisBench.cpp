// The analysis of a player's song: time per minute of audio and the memory it takes.
//
//   build/release/bench/bench_song_analysis [--runs N] [--practice PERCENT] [FILE...]
//
// Without files it analyses the shipped tracks (decoded from their Ogg Vorbis files, as a player's
// files would be). For each file: the median wall time of N runs, the seconds per minute of audio,
// and the peak resident memory the process reached while analysing it (getrusage, so the files are
// taken shortest first and each figure is the highest yet). The last line sums up over all files.
// With --practice, the same for rendering each file at that practice speed (Rubber Band) instead.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <fstream>
#include <string>
#include <vector>

#include "game/import/analysis/PracticeRender.h"
#include "game/import/analysis/SongAnalysis.h"

namespace {

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  int practice = 0;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--practice" && i + 1 < argc)
      practice = std::atoi(argv[++i]);
    else
      files.push_back(a);
  }
  if (files.empty()) {
    std::ifstream in(std::string(TT_SOURCE_DIR) + "/assets/content/tracks.json");
    const nlohmann::json tracks = nlohmann::json::parse(in, nullptr, false);
    if (tracks.is_discarded()) return 1;
    for (const auto& t : tracks["tracks"])
      files.push_back(std::string(TT_BINARY_DIR) + "/assets/" + t["clip"].get<std::string>());
  }
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::file_size(a, ec) < std::filesystem::file_size(b, ec);
  });
  const long baseline = PeakRssKb();
  std::printf("%-34s %8s %8s %10s %12s\n", "file", "audio s", "wall s", "s per min", "peak RSS MB");
  double totalAudio = 0, totalWall = 0;
  std::vector<double> perMinute;
  for (const std::string& file : files) {
    std::vector<double> times;
    double length = 0;
    for (int r = 0; r < runs; ++r) {
      const auto start = std::chrono::steady_clock::now();
      if (practice) {
        const std::string target = (std::filesystem::temp_directory_path() / "tt_bench_practice.wav").string();
        std::string why;
        const bool ok = tt::game::RenderAtPracticeSpeed(file, target, practice, {}, &why);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::filesystem::remove(target);
        if (!ok) {
          std::printf("%s: %s\n", file.c_str(), why.c_str());
          break;
        }
        const tt::game::SongAnalysisOutcome head = tt::game::AnalyseSongFile(file);
        length = head.song ? head.song->lengthSeconds : 0.0;
        continue;
      }
      const tt::game::SongAnalysisOutcome out = tt::game::AnalyseSongFile(file);
      times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      if (!out.song) {
        std::printf("%s: refused: %s\n", file.c_str(), out.refusal.c_str());
        break;
      }
      length = out.song->lengthSeconds;
    }
    if (length <= 0) continue;
    std::sort(times.begin(), times.end());
    const double wall = times[times.size() / 2];
    totalAudio += length;
    totalWall += wall;
    perMinute.push_back(wall / (length / 60.0));
    std::printf("%-34s %8.1f %8.3f %10.3f %12.1f\n", std::filesystem::path(file).filename().string().c_str(), length,
                wall, perMinute.back(), PeakRssKb() / 1024.0);
  }
  if (perMinute.empty()) return 1;
  std::sort(perMinute.begin(), perMinute.end());
  std::printf("all: %.1f min of audio in %.2f s: %.3f s per minute (median over files %.3f); peak RSS %.1f MB, "
              "%.1f MB above the process before the first file\n",
              totalAudio / 60.0, totalWall, totalWall / (totalAudio / 60.0), perMinute[perMinute.size() / 2],
              PeakRssKb() / 1024.0, (PeakRssKb() - baseline) / 1024.0);
  return 0;
}
