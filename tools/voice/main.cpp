// tt_voicegen: finishes a spoken word rendered by the speech synthesiser for the game: cuts the
// silence at both ends so the word starts at once, fits it under the longest a hint may last, and
// writes it as Ogg Vorbis.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "tools/music/AudioFile.h"
#include "tools/voice/Voice.h"

int main(int argc, char** argv) {
  CLI::App app{"Trims a spoken word (WAV from the speech synthesiser) and writes it for the game."};
  std::string in, out;
  double maxSeconds = 0;
  app.add_option("--in", in, "the synthesiser's WAV file")->required();
  app.add_option("--out", out, "the clip to write (.ogg: Ogg Vorbis; .wav: 16-bit WAV)")->required();
  app.add_option("--max-seconds", maxSeconds, "the longest the word may last; a longer one is spoken faster")
      ->check(CLI::PositiveNumber);
  CLI11_PARSE(app, argc, argv);
  try {
    tt::music::StereoAudio word = tt::voice::TrimWord(tt::music::ReadAudioFile(in));
    if (maxSeconds > 0) word = tt::voice::FitWord(word, maxSeconds);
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
