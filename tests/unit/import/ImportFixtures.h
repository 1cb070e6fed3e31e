/*
 * Gives the import tests a scratch folder per process, a data folder that lives as long as one
 * object, and generated sound. The sample makers return mono floats, and the writer puts them on
 * disk for the import code to read. A LibraryFolder has to exist before a library is loaded or
 * saved, because it redirects a global path.
 */
#pragma once
// A save folder of the test's own, and songs made in the test.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "game/import/SongLibrary.h"
#include "tests/unit/import/SyntheticSong.h"

namespace tt::game {

inline std::filesystem::path Scratch(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("tt_import_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

// Points the game's data folder at a fresh folder for the test's life.
struct LibraryFolder {
  std::filesystem::path dir;
  // Runs before the constructor's body, so the old path is held before it is overwritten.
  std::string previous = Application::persistentDataPath;
  LibraryFolder() {
    static int n = 0;
    dir = Scratch("data" + std::to_string(++n));
    // The counter restarts with the process, so a reused process id could meet an old folder.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Application::persistentDataPath = dir.string();
  }
  ~LibraryFolder() {
    Application::persistentDataPath = previous;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string LibraryText() const {
    std::ifstream in(SongLibrary::Path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

inline void WriteMono(const std::filesystem::path& path, const std::vector<float>& samples, int rate = 44100,
                      int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, const std::string& title = {}) {
  if (!testing::WriteSong(path, samples, rate, format, title)) throw std::runtime_error("cannot write " + path.string());
}

inline std::vector<float> Noise(double seconds, int rate = 44100) {
  std::vector<float> out(static_cast<size_t>(seconds * rate));
  uint32_t seed = 99;
  for (float& v : out) {
    seed = seed * 1664525u + 1013904223u;
    // The shift leaves 24 bits, so the bracket runs from -1 to just under 1.
    v = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
  }
  return out;
}

// A plain drum-and-bass song of that length; `endBpm` makes its tempo move.
inline std::vector<float> Song(double seconds, double bpm = 120.0, double endBpm = 0.0, double leadSilence = 0.0) {
  testing::SongRecipe r;
  r.bpm = bpm;
  r.endBpm = endBpm;
  r.seconds = seconds;
  r.leadSilence = leadSilence;
  std::vector<float> out = testing::RenderSong(r);
  // Cuts off the extra second that RenderSong adds after the music.
  out.resize(static_cast<size_t>((seconds + leadSilence) * r.rate));
  return out;
}

}  // namespace tt::game
