// tt_musicreport: measures rendered tracks against the targets the music is made to: integrated
// loudness and true peak, the opening against the loudest section, an onset on every beat the game
// counts, and how alike the rhythm patterns of tracks of one style are. Prints a Markdown table and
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
#include "tools/music/Composer.h"
#include "tools/music/Master.h"
#include "tools/music/Recipe.h"

namespace fs = std::filesystem;
using namespace tt::music;

namespace {

constexpr double kBeatToleranceMs = 10.0;
constexpr double kMaxCorrelation = 0.8;

// One row of the report. main sets recipe, Analyse fills the measurements, and main adds
// topCorrelation and closest once every track is measured. If Analyse throws, the fields after the
// failing step keep their defaults, so error has to be tested before the numbers are read.
struct Result {
  const Recipe* recipe = nullptr;
  std::string error;
  Loudness loudness;
  double openingDrop = 0;  // LU the opening lies under the loudest section
  int countedBeats = 0;    // as the game counts them from the file's length
  int beatsWithOnset = 0;
  double worstBeatMs = 0;
  std::vector<double> pattern;
  double topCorrelation = 0;
  std::string closest;
};

// The game's rule: the length in beats, halves to the even neighbour.
int GameBeatCount(double seconds, int bpm) {
  const double beats = seconds * bpm / 60.0;
  const double below = std::floor(beats);
  const double fraction = beats - below;
  if (fraction < 0.5) return static_cast<int>(below);
  if (fraction > 0.5) return static_cast<int>(below) + 1;
  // An exact half goes to the even neighbour: 130.5 gives 130 and 131.5 gives 132. A track of 32
  // bars lasts 32 * 4 + 2.45 = 130.45 beats, so it normally leaves through the round-down case
  // above with 130.
  return static_cast<int>(std::fmod(below, 2.0) == 0.0 ? below : below + 1);
}

// Runs on a worker thread and writes to its own Result alone. Standard exceptions are turned into
// text here, because one that escaped a thread function would end the whole program.
void Analyse(Result& r, const fs::path& file) {
  try {
    const StereoAudio audio = ReadAudioFile(file);
    const Recipe& recipe = *r.recipe;
    r.loudness = MeasureLoudness(audio);
    const double spb = 60.0 / recipe.bpm;
    const auto frameAt = [&](double beat) {
      // The clamp keeps section bounds inside the audio, so a file shorter than its recipe gives
      // short or empty ranges instead of reads past the end.
      return std::min(audio.Frames(), static_cast<std::size_t>(std::llround(beat * spb * audio.sampleRate)));
    };
    double loudest = -1e9;
    const std::vector<Section> sections = PlanSections(recipe.bars);
    for (std::size_t k = 0; k < sections.size(); ++k) {
      // A section ends where the next one starts, with bars turned into beats by * 4. The last one
      // runs to the end of the file and so takes in the final ring.
      const std::size_t to = k + 1 < sections.size() ? frameAt(sections[k + 1].firstBar * 4) : audio.Frames();
      loudest = std::max(loudest, IntegratedLoudness(audio, frameAt(sections[k].firstBar * 4), to));
    }
    const double opening = IntegratedLoudness(
        audio, 0, std::min(audio.Frames(), static_cast<std::size_t>(kOpeningSeconds * audio.sampleRate)));
    r.openingDrop = loudest - opening;

    r.countedBeats = GameBeatCount(static_cast<double>(audio.Frames()) / audio.sampleRate, recipe.bpm);
    const std::vector<double> onsets = DetectOnsets(audio);
    // The upper bound is included: with 130 counted beats, beats 0 to 130 are looked at, which is
    // 131 onsets. The beat check and the table in main add 1 to match.
    for (int beat = 0; beat <= r.countedBeats; ++beat) {
      const double t = beat * spb;
      // Needs onsets in ascending order. The nearest onset is then either the first one at or
      // after t or the one just before it. With no onsets at all, best stays at 1e9 seconds and
      // the beat counts as missed.
      auto it = std::lower_bound(onsets.begin(), onsets.end(), t);
      double best = 1e9;
      if (it != onsets.end()) best = std::min(best, std::abs(*it - t));
      if (it != onsets.begin()) best = std::min(best, std::abs(*(it - 1) - t));
      const double ms = best * 1000;
      if (ms <= kBeatToleranceMs) ++r.beatsWithOnset;
      r.worstBeatMs = std::max(r.worstBeatMs, ms);
    }
    r.pattern = RhythmPattern(OnsetStrength(audio), recipe.bpm, 0, recipe.bars);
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
  // Results point into recipes, so that vector must not grow or be reordered from here on.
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
            // Only the claim of an index is locked. Each index goes to a single thread, so the
            // slow Analyse call can run in parallel on its own element without a lock.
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
      // The first comparison is accepted whatever its value. Without the empty test a track whose
      // correlations are all negative would lose to the initial 0 and look as if it had no
      // neighbour.
      if (a.closest.empty() || c > a.topCorrelation) {
        a.topCorrelation = c;
        a.closest = b.recipe->id;
      }
    }
  }

  int failures = 0;
  std::printf("| track | bpm | style | LUFS | LRA (LU) | true peak (dBTP) | opening under loudest (LU) | "
              "beats counted | beats with an onset within %.0f ms | highest rhythm correlation in style |\n",
              kBeatToleranceMs);
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Result& r : results) {
    const Recipe& rec = *r.recipe;
    if (!r.error.empty()) {
      std::printf("| %s | %d | %s | error: %s |\n", rec.id.c_str(), rec.bpm, rec.style.c_str(), r.error.c_str());
      ++failures;
      continue;
    }
    std::vector<std::string> misses;
    if (std::abs(r.loudness.integrated - kTargetLufs) > kLoudnessTolerance) misses.push_back("loudness");
    if (r.loudness.truePeakDb > kMaxTruePeakDb) misses.push_back("true peak");
    if (r.openingDrop > kMaxOpeningDropLu) misses.push_back("opening");
    if (r.countedBeats % 2 != 0 || r.countedBeats != rec.bars * 4 + kRingBeats) misses.push_back("beat count");
    if (r.beatsWithOnset != r.countedBeats + 1) misses.push_back("beat onsets");
    if (!r.closest.empty() && r.topCorrelation > kMaxCorrelation) misses.push_back("groove");
    std::string corr = r.closest.empty() ? "(only one)" : std::to_string(r.topCorrelation).substr(0, 4) + " (" + r.closest + ")";
    // The joined text of misses is a temporary that lives until the end of this full expression,
    // so its c_str() is still valid while printf runs.
    std::printf("| %s | %d | %s | %.2f | %.1f | %.2f | %.1f | %d | %d of %d (worst %.1f ms) | %s |%s\n",
                rec.id.c_str(), rec.bpm, rec.style.c_str(), r.loudness.integrated, r.loudness.range,
                r.loudness.truePeakDb, r.openingDrop, r.countedBeats, r.beatsWithOnset, r.countedBeats + 1,
                r.worstBeatMs, corr.c_str(), misses.empty() ? "" : (" misses: " + [&] {
                  std::string m;
                  for (const auto& x : misses) m += (m.empty() ? "" : ", ") + x;
                  return m;
                }()).c_str());
    if (!misses.empty()) ++failures;
  }
  std::printf("\n%zu tracks, %d missing a target\n", results.size(), failures);
  // Exit status 0 means every target was met and 1 that some track missed one or could not be
  // measured; 2 is returned earlier, when the recipes cannot be loaded.
  return failures == 0 ? 0 : 1;
}
