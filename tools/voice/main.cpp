// tt_voicegen: finishes a spoken word rendered by the speech synthesiser for the game: cuts the
// silence at both ends so the word starts at once, and writes it as Ogg Vorbis.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "tools/music/AudioFile.h"
#include "tools/voice/Voice.h"

int main(int argc, char** argv) {
  CLI::App app{"Trims a spoken word (WAV from the speech synthesiser) and writes it for the game."};
  std::string in, out;
  app.add_option("--in", in, "the synthesiser's WAV file")->required();
  app.add_option("--out", out, "the clip to write (.ogg: Ogg Vorbis; .wav: 16-bit WAV)")->required();
  CLI11_PARSE(app, argc, argv);
  try {
    const tt::music::StereoAudio word = tt::voice::TrimWord(tt::music::ReadAudioFile(in));
    tt::music::TrackTags tags;
    tags.title = std::filesystem::path(out).stem().string();
    tags.streamSerial = 0x766f6963u;  // fixed, so the same word gives the same bytes
    tt::music::WriteAudioFile(word, tags, out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tt_voicegen: %s: %s\n", in.c_str(), e.what());
    return 1;
  }
  return 0;
}
