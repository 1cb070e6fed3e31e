// The player's song library: its file, a song that moves, a song that goes missing.
#include "game/import/SongLibrary.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "game/import/PlayerSongs.h"
#include "tests/unit/import/ImportFixtures.h"

namespace tt::game {
namespace {

namespace fs = std::filesystem;

TEST(SongLibrary, AnImportedSongIsWrittenBesideTheSaveAndReadBack) {
  LibraryFolder folder;
  const fs::path file = Scratch("Lanterns - Harbour Lights.wav");
  WriteMono(file, Song(20.0, 100.0));
  SongLibrary library;
  const ImportOutcome result = ImportSong(library, file);
  ASSERT_TRUE(result.song) << result.refusal;
  EXPECT_TRUE(result.analysed);
  // The id follows from the content hash alone, so it does not depend on where the file lies.
  EXPECT_EQ(result.song->id, SongIdForHash(result.song->hash));
  EXPECT_EQ(fs::path(SongLibrary::Path()).parent_path(), fs::path(folder.dir) / "saves");

  // A second object shows that the data comes from the file, not from the first object's memory.
  SongLibrary again;
  again.Load();
  ASSERT_EQ(again.songs().size(), 1u);
  const LibrarySong& s = again.songs()[0];
  EXPECT_EQ(s.title, "Harbour Lights");
  EXPECT_EQ(s.artist, "Lanterns");
  EXPECT_EQ(s.file, fs::absolute(file).string());
  EXPECT_NEAR(s.bpm, 100.0, 0.2);
  EXPECT_FALSE(s.missing);
}

TEST(SongLibrary, AMovedFileKeepsItsEntryAndIdAndIsNotAnalysedAgain) {
  LibraryFolder folder;
  const fs::path first = Scratch("before.wav"), moved = Scratch("after.wav");
  WriteMono(first, Song(20.0));
  SongLibrary library;
  const ImportOutcome a = ImportSong(library, first);
  ASSERT_TRUE(a.song);
  // A rename leaves the bytes as they are, so the hash still matches the stored entry.
  fs::rename(first, moved);

  SongLibrary reopened;
  reopened.Load();
  ASSERT_EQ(reopened.songs().size(), 1u);
  EXPECT_TRUE(reopened.songs()[0].missing);  // shown as missing, not dropped
  const ImportOutcome b = ImportSong(reopened, moved);
  ASSERT_TRUE(b.song) << b.refusal;
  // The known hash is enough: the entry gets the new path without a second analysis.
  EXPECT_FALSE(b.analysed);
  EXPECT_EQ(b.song->id, a.song->id);
  SongLibrary last;
  last.Load();
  ASSERT_EQ(last.songs().size(), 1u);
  EXPECT_EQ(last.songs()[0].file, fs::absolute(moved).string());
  EXPECT_FALSE(last.songs()[0].missing);
}

TEST(SongLibrary, SongsAddedByAnotherCopyOfTheGameAreKept) {
  LibraryFolder folder;
  const fs::path one = Scratch("one.wav"), two = Scratch("two.wav");
  WriteMono(one, Song(20.0, 100.0));
  WriteMono(two, Song(20.0, 130.0));
  SongLibrary window, commandLine;
  // Loads while the library is still empty, so this object does not know of the song the other one
  // adds next. Its own import must merge with the file; writing out just its own list would drop
  // that song.
  window.Load();
  ASSERT_TRUE(ImportSong(commandLine, one).song);
  ASSERT_TRUE(ImportSong(window, two).song);
  SongLibrary read;
  read.Load();
  EXPECT_EQ(read.songs().size(), 2u);
}

TEST(SongLibrary, AFileThatDoesNotLoadIsSetAsideNotOverwritten) {
  LibraryFolder folder;
  // LibraryFolder makes the data folder but not the saves folder in it, and an ofstream does not
  // create folders.
  fs::create_directories(fs::path(SongLibrary::Path()).parent_path());
  // Well-formed JSON whose one entry has a number for its hash, so the entry's content fails, not
  // the parsing.
  const std::string damaged = R"({"format": "tempo-table-songs", "version": 1, "songs": [{"hash": 7}]})";
  // The temporary stream closes at the end of this statement, so the text is on disk before Load.
  std::ofstream(SongLibrary::Path()) << damaged;
  SongLibrary library;
  library.Load();
  EXPECT_TRUE(library.songs().empty());
  std::ifstream aside(SongLibrary::Path() + SongLibrary::kUnreadableSuffix);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), damaged);
}

// Imports side by side into one folder, each a fresh copy of the game as the command line starts
// one per file: each read-merge-write holds the library's lock, so no copy writes over a song
// another added meanwhile.
TEST(SongLibrary, CopiesOfTheGameImportingSideBySideLoseNoSong) {
  // Made before the forks, so all copies share one folder. The children leave through _exit, which
  // skips destructors, so none of them deletes it under the others.
  LibraryFolder folder;
  constexpr int kCopies = 4, kSongs = 40;
  const auto songFor = [](int copy, int n) {
    char tail[17];
    // Sixteen hex digits and the closing null fill the 17 bytes. With fewer than 1000 songs a copy
    // the numbers cannot collide: copy 3, song 39 gives 3039, written as bdf after zeros. With the
    // 48 letters the hash is 64 characters.
    std::snprintf(tail, sizeof tail, "%016x", copy * 1000 + n);
    LibrarySong s;
    s.hash = std::string(48, 'c') + tail;
    s.id = SongIdForHash(s.hash);
    s.file = "/music/copy" + std::to_string(copy) + "/" + std::to_string(n) + ".flac";
    s.title = "Song " + std::to_string(n);
    s.artist = "Copy " + std::to_string(copy);
    s.bpm = 120.0;
    s.firstBeatSeconds = 0.5;
    s.lengthSeconds = 180.0;
    return s;
  };
  std::vector<pid_t> children;
  for (int copy = 0; copy < kCopies; ++copy) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool written = true;
      for (int n = 0; n < kSongs; ++n) {
        SongLibrary library;
        library.Load();
        std::string problem;
        // Put stands left of the && so that it still runs after an earlier write has failed.
        written = library.Put(songFor(copy, n), &problem) && written;
      }
      ::_exit(written ? 0 : 1);
    }
    // Reached by the parent alone, as a child has exited above.
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit code has meaning only after a normal exit, so a child killed by a signal counts as
    // a failure too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write went through";
  }
  SongLibrary read;
  read.Load();
  int lost = 0;
  for (int copy = 0; copy < kCopies; ++copy)
    for (int n = 0; n < kSongs; ++n) lost += read.FindByHash(songFor(copy, n).hash) == nullptr;
  EXPECT_EQ(lost, 0) << "of " << kCopies * kSongs;
  // A copy that had read a half-written library would have set it aside under this name.
  EXPECT_FALSE(fs::exists(SongLibrary::Path() + SongLibrary::kUnreadableSuffix));
}

}  // namespace
}  // namespace tt::game

namespace tt::game {
namespace {

// The command line's bar: drawn in place on a terminal with the file's name, wiped at the end; on
// anything else (a pipe, a log) nothing, so the lines that matter stay clean.
TEST(ImportProgress, ABarOnATerminalAndNothingElsewhere) {
  std::ostringstream terminal, pipe;
  TerminalProgress bar(terminal, true), quiet(pipe, false);
  // The repeated 0.5 must add no drawing, so four calls leave three percent signs.
  for (double done : {0.0, 0.5, 0.5, 1.0}) {
    bar.Show("song.flac", done);
    quiet.Show("song.flac", done);
  }
  bar.Clear();
  quiet.Clear();
  const std::string drawn = terminal.str();
  EXPECT_NE(drawn.find("50% song.flac"), std::string::npos) << drawn;
  // Half done fills half of the cells.
  EXPECT_NE(drawn.find("[###############...............]"), std::string::npos) << drawn;
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '%'), 3) << "a repeated figure is not drawn again";
  // The carriage return goes to the start of the line and the escape sequence erases to its end.
  EXPECT_EQ(drawn.substr(drawn.size() - 4), "\r\033[K");
  EXPECT_TRUE(pipe.str().empty());
}

}  // namespace
}  // namespace tt::game
