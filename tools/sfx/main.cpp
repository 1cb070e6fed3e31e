// tt_sfxgen: renders the game's sound effects at build time.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "tools/sfx/Effects.h"

#ifndef TT_MUSIC_SOUNDFONT
// Used when the build does not define its own path; --soundfont overrides either.
#define TT_MUSIC_SOUNDFONT "/usr/share/sounds/sf3/MuseScore_General_Full.sf3"
#endif

int main(int argc, char** argv) {
  CLI::App app{"Renders one of the game's sound effects with a General MIDI SoundFont."};
  std::string id, out, soundFont = TT_MUSIC_SOUNDFONT;
  bool list = false;
  // Neither --effect nor --out is marked as required, because --list works without them; the check
  // after the listing enforces both.
  app.add_option("--effect", id, "the effect to render");
  app.add_option("--out", out, "the file to write (.ogg: Ogg Vorbis; .wav: 16-bit WAV)");
  app.add_option("--soundfont", soundFont, "the SoundFont to play it with")->capture_default_str();
  app.add_flag("--list", list, "print the names of the effects");
  CLI11_PARSE(app, argc, argv);

  if (list) {
    // A string_view need not end in a null byte, so the length is passed as the precision, which
    // printf expects as an int.
    for (const auto& e : tt::sfx::Effects()) std::printf("%.*s\n", static_cast<int>(e.id.size()), e.id.data());
    return 0;
  }
  if (id.empty() || out.empty()) {
    std::fprintf(stderr, "tt_sfxgen: --effect and --out are needed (or --list)\n");
    return 2;
  }
  // Looked up outside the try block: an unknown name is a usage error and exits with 2, while a
  // failed render exits with 1.
  const tt::sfx::Effect* effect = tt::sfx::FindEffect(id);
  if (!effect) {
    std::fprintf(stderr, "tt_sfxgen: there is no effect '%s' (--list names them)\n", id.c_str());
    return 2;
  }
  try {
    tt::sfx::RenderEffectFile(*effect, soundFont, out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tt_sfxgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
