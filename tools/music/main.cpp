// tt_musicgen: renders one track of assets/audio/tracks.json to an audio file at build time.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <exception>

#include "tools/music/Composer.h"
#include "tools/music/Track.h"

#ifndef TT_MUSIC_SOUNDFONT
// This is only the default: a build can define TT_MUSIC_SOUNDFONT itself, and --soundfont replaces
// it at run time.
#define TT_MUSIC_SOUNDFONT "/usr/share/sounds/sf3/MuseScore_General_Full.sf3"
#endif

// The exit code tells a build script what went wrong: 2 when no single track can be chosen, 1 when
// loading or rendering throws, 0 on success. CLI11_PARSE returns its own code for bad arguments or
// --help.
int main(int argc, char** argv) {
  CLI::App app{"Composes a track from its recipe and renders it with a General MIDI SoundFont."};
  std::string recipePath, id, out, soundFont = TT_MUSIC_SOUNDFONT;
  bool verbose = false;
  app.add_option("--recipe", recipePath, "a recipe file: one track, or a catalogue {\"tracks\": [...]}")
      ->required();
  app.add_option("--id", id, "the track to render when the file holds several");
  app.add_option("--out", out, "the file to write (.ogg: Ogg Vorbis; .wav: 16-bit WAV)")->required();
  app.add_option("--soundfont", soundFont, "the SoundFont to play the song with")->capture_default_str();
  app.add_flag("--verbose", verbose, "print the length and the time it took");
  CLI11_PARSE(app, argc, argv);

  try {
    const auto started = std::chrono::steady_clock::now();
    std::vector<tt::music::Recipe> recipes = tt::music::LoadRecipes(recipePath);
    const tt::music::Recipe* chosen = nullptr;
    // Without --id the file must hold exactly one track, so an empty catalogue stops here too and
    // front() always has an element.
    if (id.empty()) {
      if (recipes.size() != 1) {
        std::fprintf(stderr, "tt_musicgen: %s holds %zu tracks; name one with --id\n", recipePath.c_str(),
                     recipes.size());
        return 2;
      }
      chosen = &recipes.front();
    } else {
      // The loop runs to the end, so if two tracks share an id the later one wins. The pointer
      // refers into recipes, which must not be changed while chosen is in use.
      for (const auto& r : recipes) {
        if (r.id == id) chosen = &r;
      }
      if (!chosen) {
        std::fprintf(stderr, "tt_musicgen: %s has no track '%s'\n", recipePath.c_str(), id.c_str());
        return 2;
      }
    }
    tt::music::MasterReport report;
    tt::music::Score score;
    tt::music::RenderTrackFile(*chosen, soundFont, out, &report, &score);
    if (verbose) {
      // Taken after the file is written, so the time covers loading, composing, rendering and each
      // mastering attempt.
      double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      // The opening figure is a difference of two levels: a loudest section at -14 and an opening
      // at -20 print as 6.0 LU.
      std::printf("%s: %d bpm, %d bars, %.1f s of music in %.2f s; %.2f LUFS, LRA %.1f LU, %.2f dBTP, "
                  "opening %.1f LU under the loudest section, choruses %.1f LU over the verses (last %.1f LU over "
                  "them) after %d corrections, %d limiter passes; %s; %s\n",
                  chosen->id.c_str(), chosen->bpm, chosen->bars, score.LengthSeconds(), took,
                  report.loudness.integrated, report.loudness.range, report.loudness.truePeakDb,
                  report.loudestSectionLufs - report.openingLufs, report.chorusOverVerseLu, report.liftOverChorusLu,
                  report.levelRounds, report.limiterPasses, score.arrangement.c_str(),
                  tt::music::InstrumentSet(score).c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tt_musicgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
