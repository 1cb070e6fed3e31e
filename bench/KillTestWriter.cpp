// The writer and checker of the kill test (bench/kill_test.sh). `write` saves the save, the
// settings, the scores, the song library and a recording in turn through the game's own writers,
// for ever, telling on stdout which value each write is about to put and which one it has put. The
// script SIGKILLs it at a random moment and runs `check`, which does what the game does at start
// (removes what killed copies left half-written) and then reads every file: each must load, hold
// the value last put or the one in flight (never an older one, never a torn file), and no temporary
// may be left.
//
// Usage: kill_test_writer write DIR RECORDING
//        kill_test_writer check DIR RECORDING LOG
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/BoundedJson.h"
#include "engine/host/Replay.h"
#include "game/import/SongLibrary.h"
#include "game/persistence/ExtraSettings.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/persistence/ScoresFile.h"
#include "game/persistence/SerializationManager.h"
#include "game/settings/InputSettings.h"

namespace {

using namespace tt;
using namespace tt::game;
namespace fs = std::filesystem;

constexpr const char* kSaveName = "progress";

void Say(const char* file, long i, const char* what) {
  // One write(2) a line: whatever the kill interrupts, the log holds whole lines.
  char line[96];
  const int n = std::snprintf(line, sizeof line, "%s %ld %s\n", file, i, what);
  if (::write(1, line, static_cast<size_t>(n)) != n) std::_Exit(3);
}

// The value each file holds for step i.
float SaveValue(long i) { return static_cast<float>(i); }  // exact below 2^24
int SettingsValue(long i) { return static_cast<int>(i % 501) - 250; }

int Write(const std::string& recording, long start) {
  for (long i = start;; ++i) {
    Say("save", i, "begin");
    SaveData::current().backgroundX = SaveValue(i);
    SerializationManager::Save(kSaveName, SaveData::current());
    Say("save", i, "done");

    Say("settings", i, "begin");
    InputSettings input;
    input.audioOffsetMs = SettingsValue(i);
    input.Save();
    ExtraSettings extra = ExtraSettings::Load();
    extra.colorFilter = i % 2 ? ColorVision::Protan : ColorVision::Normal;
    extra.Save();
    Say("settings", i, "done");

    Say("scores", i, "begin");
    ScoresFile scores;
    scores.Load();
    scores.RecordWin("kill-test", "Normal", static_cast<float>(i), 0.5f, EnumHitGrade::Good);
    Say("scores", i, "done");

    Say("songs", i, "begin");
    SongLibrary library;
    library.Load();
    LibrarySong song;
    song.hash = std::string(64, 'b');
    song.id = SongIdForHash(song.hash);
    song.file = "/kill-test/song.flac";
    song.title = std::to_string(i);
    song.artist = "kill test";
    song.bpm = 120.0;
    song.lengthSeconds = 60.0;
    std::string problem;
    if (!library.Put(song, &problem)) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      return 1;
    }
    Say("songs", i, "done");

    Say("recording", i, "begin");
    Replay r;
    r.gameVersion = "kill-test";
    r.seed = static_cast<uint64_t>(i);
    r.frameSteps.assign(2000, 1.0f / 60.0f);
    std::string why;
    if (!SaveReplayFile(recording, r, &why)) {
      std::fprintf(stderr, "%s\n", why.c_str());
      return 1;
    }
    Say("recording", i, "done");
  }
}

// What a file may hold: the last value whose write completed, or one begun after it (a write may
// have completed its rename and been killed before it said so). Never older, never one not begun.
struct Expect {
  long done = -1, begun = -1;
  bool Allows(long value) const {
    if (done < 0 && begun < 0) return true;  // never written yet
    return value >= done && value <= std::max(done, begun);
  }
  std::string Range() const { return std::to_string(done) + ".." + std::to_string(std::max(done, begun)); }
};

int Check(const std::string& recording, const std::string& logPath) {
  std::map<std::string, Expect> expect;
  std::ifstream log(logPath);
  std::string file, what;
  long i = 0;
  while (log >> file >> i >> what) {
    Expect& e = expect[file];
    if (what == "done")
      e.done = i;
    else
      e.begun = std::max(e.begun, i);
  }
  // What the game does first at start.
  SaveLoadManager::RemoveStaleTemporariesOfEveryFile(kSaveName);
  RemoveStaleTemporaries(recording);

  int faults = 0;
  auto fault = [&](const std::string& m) {
    std::fprintf(stderr, "FAULT: %s\n", m.c_str());
    ++faults;
  };

  const auto save = SerializationManager::ReadFile(SerializationManager::SavePath(kSaveName));
  if (expect["save"].done >= 0 || save.status != SerializationManager::FileStatus::NoFile) {
    if (save.status != SerializationManager::FileStatus::Record)
      fault("the save does not load: " + save.problem);
    else if (!expect["save"].Allows(static_cast<long>(save.record->backgroundX)))
      fault("the save holds " + std::to_string(save.record->backgroundX) + ", written were " + expect["save"].Range());
  }

  if (fs::exists(ExtraSettings::FilePath())) {
    std::ifstream in(ExtraSettings::FilePath());
    std::stringstream text;
    text << in.rdbuf();
    InputSettings s;
    std::string problem;
    if (!InputSettings::Parse(text.str(), s, &problem)) {
      fault("the settings do not load: " + problem);
    } else {
      const Expect& e = expect["settings"];
      bool ok = e.done < 0 && e.begun < 0;
      for (long j = std::max(e.done, 0L); j <= std::max(e.done, e.begun) && !ok; ++j)
        ok = SettingsValue(j) == s.audioOffsetMs;
      if (!ok) fault("the settings hold the offset " + std::to_string(s.audioOffsetMs) + ", written were " + e.Range());
    }
  }

  if (fs::exists(ScoresFile::Path())) {
    ScoresFile scores;
    scores.Load();
    const PersonalBest* best = scores.Find("kill-test", "Normal");
    if (!best) {
      fault("the scores lost the best");
    } else {
      const long points = static_cast<long>(best->points);
      const Expect& e = expect["scores"];
      if (!e.Allows(points)) fault("the best is " + std::to_string(points) + ", written were " + e.Range());
    }
  }

  if (fs::exists(SongLibrary::Path())) {
    SongLibrary library;
    library.Load();
    const LibrarySong* song = library.FindByHash(std::string(64, 'b'));
    if (!song)
      fault("the song library lost the song");
    else if (!expect["songs"].Allows(std::atol(song->title.c_str())))
      fault("the song library holds " + song->title + ", written were " + expect["songs"].Range());
  }

  if (fs::exists(recording)) {
    Replay r;
    std::string why;
    if (!LoadReplayFile(recording, "kill-test", &r, &why))
      fault("the recording does not load: " + why);
    else if (!expect["recording"].Allows(static_cast<long>(r.seed)))
      fault("the recording is " + std::to_string(r.seed) + ", written were " + expect["recording"].Range());
  }

  for (const fs::path& folder : {fs::path(SerializationManager::SaveFolder()), fs::path(recording).parent_path()}) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".tmp.") != std::string::npos) fault("a temporary is left: " + name);
      if (name.find(".unreadable") != std::string::npos) fault("a file was set aside: " + name);
    }
  }
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s write DIR RECORDING [START] | check DIR RECORDING LOG\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  Application::persistentDataPath = argv[2];
  fs::create_directories(SerializationManager::SaveFolder());
  if (mode == "write") return Write(argv[3], argc > 4 ? std::atol(argv[4]) : 1);
  if (mode == "check" && argc > 4) return Check(argv[3], argv[4]);
  return 2;
}
