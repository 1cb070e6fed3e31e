// tt_musicreport: measures rendered tracks against the targets the music is made to: integrated
// loudness and true peak, the opening against the loudest section, a stroke on every beat the game
// counts, mono safety, the choruses' level and width over the verses, no level jump ahead of a
// downbeat, and how alike the rhythm patterns of tracks of one style are. Prints a Markdown table and
// exits non-zero when a track misses a target.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/music/Analysis.h"
#include "tools/music/AudioFile.h"
#include "tools/music/Check.h"
#include "tools/music/Composer.h"
#include "tools/music/Master.h"
#include "tools/music/Recipe.h"

namespace fs = std::filesystem;
using namespace tt::music;

namespace {

// Tracks of one style share the beat's accents by design (every beat a full stroke, the backbeat on two and
// four), so their patterns correlate at 0.7-0.85 even when their grooves differ; above this they play the
// same groove. The catalogue test checks that no two tracks of a style share their drum parts.
constexpr double kMaxCorrelation = 0.9;

struct Result {
  const Recipe* recipe = nullptr;
  std::string error;
  TrackCheck check;
  std::vector<double> pattern;
  double topCorrelation = 0;
  std::string closest;
  std::string instruments;
};

void Analyse(Result& r, const fs::path& file) {
  try {
    const StereoAudio audio = ReadAudioFile(file);
    r.check = CheckTrack(*r.recipe, audio);
    r.pattern = RhythmPattern(OnsetStrength(audio), r.recipe->bpm, 0, r.recipe->bars);
    r.instruments = InstrumentSet(Compose(*r.recipe));
  } catch (const std::exception& e) {
    r.error = e.what();
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Measures rendered music tracks against the loudness, timing and groove targets."};
  std::string catalogue, audioDir;
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  app.add_option("--recipes", catalogue, "the catalogue of recipes (assets/audio/tracks.json)")->required();
  app.add_option("--audio", audioDir, "the folder of rendered tracks (<build>/assets/audio)")->required();
  app.add_option("--jobs", jobs, "tracks measured at once")->check(CLI::Range(1, 64));
  CLI11_PARSE(app, argc, argv);

  std::vector<Recipe> recipes;
  try {
    recipes = LoadRecipes(catalogue);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tt_musicreport: %s\n", e.what());
    return 2;
  }
  std::vector<Result> results(recipes.size());
  for (std::size_t i = 0; i < recipes.size(); ++i) results[i].recipe = &recipes[i];
  {
    std::vector<std::thread> workers;
    std::size_t next = 0;
    std::mutex lock;
    for (int w = 0; w < jobs; ++w) {
      workers.emplace_back([&] {
        for (;;) {
          std::size_t i;
          {
            std::lock_guard<std::mutex> guard(lock);
            if (next >= results.size()) return;
            i = next++;
          }
          Analyse(results[i], fs::path(audioDir) / (recipes[i].id + ".ogg"));
        }
      });
    }
    for (auto& w : workers) w.join();
  }
  for (Result& a : results) {
    for (const Result& b : results) {
      if (&a == &b || a.recipe->style != b.recipe->style || a.pattern.empty() || b.pattern.empty()) continue;
      const double c = Correlation(a.pattern, b.pattern);
      if (a.closest.empty() || c > a.topCorrelation) {
        a.topCorrelation = c;
        a.closest = b.recipe->id;
      }
    }
  }

  int failures = 0;
  std::printf("| track | bpm | style | LUFS | LRA (LU) | true peak (dBTP) | opening under loudest (LU) | L/R correlation | "
              "mono loss (LU) | chorus over verse (LU) | last chorus over chorus (LU) | chorus wider (dB) | "
              "beats with a stroke within %.0f ms | rises before a downbeat | highest rhythm correlation in style | "
              "instruments |\n",
              kBeatToleranceMs);
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Result& r : results) {
    const Recipe& rec = *r.recipe;
    if (!r.error.empty()) {
      std::printf("| %s | %d | %s | error: %s |\n", rec.id.c_str(), rec.bpm, rec.style.c_str(), r.error.c_str());
      ++failures;
      continue;
    }
    const TrackCheck& c = r.check;
    std::vector<std::string> misses = Misses(rec, c);
    if (!r.closest.empty() && r.topCorrelation > kMaxCorrelation) misses.push_back("groove");
    std::string jumps;
    for (const LevelJump& j : c.jumps) {
      char text[48];
      std::snprintf(text, sizeof text, "bar %d (+%.1f dB)", j.bar, j.riseDb);
      jumps += (jumps.empty() ? "" : ", ") + std::string(text);
    }
    std::string corr = r.closest.empty() ? "(only one)" : std::to_string(r.topCorrelation).substr(0, 4) + " (" + r.closest + ")";
    std::string missed;
    for (const auto& m : misses) missed += (missed.empty() ? " misses: " : ", ") + m;
    std::printf("| %s | %d | %s | %.2f | %.1f | %.2f | %.1f | %.2f | %.1f | %.1f | %.1f | %.1f | %d of %d (worst %.1f ms, beat %d) | %s | %s | %s |%s\n",
                rec.id.c_str(), rec.bpm, rec.style.c_str(), c.loudness.integrated, c.loudness.range,
                c.loudness.truePeakDb, c.openingDrop, c.correlation, c.monoLossLu, c.chorusOverVerseLu,
                c.liftOverChorusLu, c.chorusWiderDb, c.beatsOnTime, c.countedBeats + 1, c.worstBeatMs, c.worstBeat,
                jumps.empty() ? "none" : jumps.c_str(), corr.c_str(), r.instruments.c_str(), missed.c_str());
    if (!misses.empty()) ++failures;
  }
  std::printf("\n%zu tracks, %d missing a target\n", results.size(), failures);
  return failures == 0 ? 0 : 1;
}
