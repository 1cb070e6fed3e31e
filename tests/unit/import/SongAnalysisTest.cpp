// The analysis of a player's song against songs whose beat is known: made here, and the game's own.
#include "game/import/analysis/SongAnalysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/import/SongLibrary.h"
#include "tests/unit/import/ImportFixtures.h"

namespace tt::game {
namespace {

namespace fs = std::filesystem;
using testing::RenderSong;
using testing::SongRecipe;
using testing::WriteSong;


// One row of the tempo test. The name is also the file name in the scratch folder, and the format
// is what libsndfile really writes, so the extension and the format have to agree.
struct KnownSong {
  const char* name;
  double bpm;
  double leadSilence;
  int format;
  int rate = 44100;
};

// Each row is rendered, encoded and analysed from the file, so the coder's effect on timing is
// part of what is measured.
class KnownTempo : public ::testing::TestWithParam<KnownSong> {};

TEST_P(KnownTempo, FindsTempoAndFirstBeat) {
  const KnownSong& k = GetParam();
  SongRecipe recipe;
  recipe.bpm = k.bpm;
  recipe.leadSilence = k.leadSilence;
  recipe.seconds = 45.0;
  // The recipe and the file must share one rate. If 48000 Hz samples were labelled 44100, both
  // tempo and first beat would shift.
  recipe.rate = k.rate;
  const fs::path path = Scratch(k.name);
  ASSERT_TRUE(WriteSong(path, RenderSong(recipe), recipe.rate, k.format));
  const SongAnalysisOutcome result = AnalyseSongFile(path);
  ASSERT_TRUE(result.song) << result.refusal;
  EXPECT_NEAR(result.song->bpm, k.bpm, 0.2);
  EXPECT_NEAR(result.song->firstBeatSeconds, k.leadSilence, 0.010);
  // RenderSong adds a second after the music, so a late song lasts 0.73 + 45 + 1 = 46.73 s.
  EXPECT_NEAR(result.song->lengthSeconds, recipe.leadSilence + recipe.seconds + 1.0, 0.01);
  EXPECT_EQ(result.song->contentHash.size(), 64u);
}

INSTANTIATE_TEST_SUITE_P(
    Synthetic, KnownTempo,
    ::testing::Values(KnownSong{"slow_late.wav", 87.4, 0.73, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                      KnownSong{"fast_late.flac", 141.2, 0.73, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                      KnownSong{"fast_late.ogg", 141.2, 0.73, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                      KnownSong{"slow_on_time.flac", 87.4, 0.0, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                      // The lossy coders' own delays must not move the first beat.
                      KnownSong{"slow_late.mp3", 87.4, 0.73, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
                      KnownSong{"fast_late.opus", 141.2, 0.73, SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000}),
    [](const auto& param) {
      // GoogleTest takes letters, digits and underscores in a parameter name, so the dot has to
      // go. The extension stays, which keeps slow_late_wav and slow_late_mp3 apart.
      std::string n = param.param.name;
      for (char& c : n)
        if (c == '.') c = '_';
      return n;
    });

TEST(ShippedTracks, ComeBackWithTheirTempoAndAFirstBeatAtZero) {
  std::ifstream in(std::string(TT_SOURCE_DIR) + "/assets/content/tracks.json");
  const nlohmann::json tracks = nlohmann::json::parse(in);
  int checked = 0;
  for (const auto& t : tracks["tracks"]) {
    const std::string file = std::string(TT_BINARY_DIR) + "/assets/" + t["clip"].get<std::string>();
    SCOPED_TRACE(file);
    const SongAnalysisOutcome result = AnalyseSongFile(file);
    // EXPECT with a continue, not ASSERT, so one refused track does not hide the results of those
    // after it.
    EXPECT_TRUE(result.song) << result.refusal;
    if (!result.song) continue;
    EXPECT_NEAR(result.song->bpm, t["bpm"].get<double>(), 0.2);
    EXPECT_NEAR(result.song->firstBeatSeconds, 0.0, 0.010);
    ++checked;
  }
  // Without this an empty track list would pass with nothing checked. Refused tracks are not
  // counted, so at least eleven must have been analysed.
  EXPECT_GT(checked, 10);
}

// A bad input: how to make the file, and a word the refusal must hold.
struct BadInput {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* reason;
};


// The makers run inside the test, not when the table is built, so no file is written at startup.
// The long file uses 8000 Hz to need 10,080,000 samples where 44100 Hz would need 55,566,000. The
// drifting song gains 0.2 BPM a second: the middle of its first eight seconds is at 92.8 and of
// its last eight at 103.2, which round to the 93 and 103 in the refusal.
const BadInput kBadInputs[] = {
    {"not_audio.flac", [](const fs::path& p) { std::ofstream(p) << "these are the minutes of the meeting\n"; },
     "not a sound file"},
    {"empty.wav", [](const fs::path& p) { std::ofstream{p}; }, "empty"},
    {"one_second.wav", [](const fs::path& p) { WriteMono(p, Song(1.0)); }, "too short"},
    {"noise.wav", [](const fs::path& p) { WriteMono(p, Noise(30.0)); }, "beat found"},
    {"silence.wav", [](const fs::path& p) { WriteMono(p, std::vector<float>(44100 * 30, 0.0f)); }, "silent"},
    {"long.wav", [](const fs::path& p) { WriteMono(p, std::vector<float>(8000 * 60 * 21, 0.0f), 8000); },
     "longer than 20 minutes"},
    {"drifting.wav", [](const fs::path& p) { WriteMono(p, Song(60.0, 92.0, 104.0)); },
     "moves between 93 and 103 BPM"},  // the first and last eight seconds' tempos
    {"bad_title.flac",
     [](const fs::path& p) {
       // The encoder writes only good text: a placeholder of the same length, then the bad bytes
       // over it (nothing in a FLAC file checks its tags).
       WriteMono(p, Song(20.0), 44100, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "CafXY Z");
       std::string bytes;
       {
         // The inner block closes the reader before the same path is truncated and written.
         std::ifstream in(p, std::ios::binary);
         bytes.assign(std::istreambuf_iterator<char>(in), {});
       }
       const size_t at = bytes.find("CafXY Z");
       // A failed ASSERT leaves just this lambda. The test is marked failed, but its body carries
       // on with the import.
       ASSERT_NE(at, std::string::npos);
       // Both texts are seven bytes, so no length or offset in the file shifts. 0xC3 opens a
       // two-byte character but 0x28 cannot continue it, and 0xFF occurs nowhere in UTF-8.
       bytes.replace(at, 7, "Caf\xC3\x28 \xFF");
       std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
     },
     "title tag is not valid UTF-8"},
};

class BadInputs : public ::testing::TestWithParam<BadInput> {};

// Through the import, as a player's file comes: refused, with the library as it was.
TEST_P(BadInputs, AreRefusedWithAReasonAndLeaveTheLibraryAsItWas) {
  // Comes first so that the library's path already points into the fresh folder when the import
  // writes.
  LibraryFolder folder;
  SongLibrary library;
  const fs::path good = Scratch("good_" + std::string(GetParam().name) + ".wav");
  WriteMono(good, Song(20.0));
  // A good song goes in first, so that the comparison below is against a library file with an
  // entry in it, not against two empty texts.
  ASSERT_TRUE(ImportSong(library, good).song);
  const std::string before = folder.LibraryText();

  const fs::path path = Scratch(GetParam().name);
  GetParam().make(path);
  const ImportOutcome result = ImportSong(library, path);
  EXPECT_FALSE(result.song);
  EXPECT_THAT(result.refusal, ::testing::HasSubstr(GetParam().reason));
  // The refusal has to fit on one line.
  EXPECT_EQ(result.refusal.find('\n'), std::string::npos);
  // The file must match byte for byte, and the list in memory must still hold just the good song.
  EXPECT_EQ(folder.LibraryText(), before);
  EXPECT_EQ(library.songs().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, BadInputs, ::testing::ValuesIn(kBadInputs), [](const auto& param) {
  std::string n = param.param.name;
  for (char& c : n)
    if (c == '.') c = '_';
  return n;
});

TEST(BadInputs, AFileThatVanishesMidAnalysisIsRefused) {
  const fs::path path = Scratch("vanishing.wav");
  WriteMono(path, Song(30.0));
  LibraryFolder folder;
  SongLibrary library;
  bool removed = false;
  const ImportOutcome result = ImportSong(library, path, [&](double done) {
    // Deletes the file once, at the first report past half. The flag keeps later calls from trying
    // again, when fs::remove would return false and overwrite the true result.
    if (done > 0.5 && !removed) removed = fs::remove(path);
  });
  // Shows that the analysis did report progress past half, so the refusal below follows a real
  // removal.
  ASSERT_TRUE(removed);
  EXPECT_FALSE(result.song);
  EXPECT_THAT(result.refusal, ::testing::HasSubstr("disappeared"));
  EXPECT_TRUE(library.songs().empty());
  // The folder began empty, so a refused first import must not even create the library file.
  EXPECT_FALSE(fs::exists(SongLibrary::Path()));
}

TEST(SongTags, TitleAndArtistComeFromTagsElseFromTheFileName) {
  const fs::path tagged = Scratch("tagged.flac");
  // Calls WriteSong directly because WriteMono takes no artist.
  ASSERT_TRUE(WriteSong(tagged, Song(12.0), 44100, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "Über Tag", "Zoë Band"));
  std::string title, artist, problem;
  ASSERT_TRUE(ReadSongTags(tagged, &title, &artist, &problem)) << problem;
  EXPECT_EQ(title, "Über Tag");
  EXPECT_EQ(artist, "Zoë Band");

  // WriteMono is given no title here, so the file carries no tags and the name decides: the part
  // before " - " is the artist, the part after it the title, without the extension.
  const fs::path named = Scratch("Night Owls - Paper Lanterns.wav");
  WriteMono(named, Song(20.0));
  const SongAnalysisOutcome result = AnalyseSongFile(named);
  ASSERT_TRUE(result.song) << result.refusal;
  EXPECT_EQ(result.song->title, "Paper Lanterns");
  EXPECT_EQ(result.song->artist, "Night Owls");
}

}  // namespace
}  // namespace tt::game
