/*
 * Feeds dropped files and files found in the music folder through one queue into ImportSong, one
 * job at a time on another thread. Update drives it: it takes drops, rescans when allowed,
 * collects a finished job, starts the next and refreshes the ring. While job is valid the library
 * belongs to the worker, so the scan, which reads it, waits until the job has been collected.
 */
#include "game/import/SongImporter.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameStateManager.h"
#include "game/import/PlayerSongs.h"
#include "game/persistence/SerializationManager.h"

namespace tt::game {

namespace {

bool LooksLikeSong(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  // Lower-cased so SONG.MP3 passes too. The unsigned char parameter matters: tolower is undefined
  // for negative char values.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* known : {".wav", ".flac", ".ogg", ".oga", ".opus", ".mp3"})
    if (ext == known) return true;
  return false;
}

}  // namespace

std::string SongImporter::MusicFolder() { return SerializationManager::SaveFolder() + "/music"; }

void SongImporter::Start() {
  library.Load();
  ShowRing(false);
  ScanMusicFolder();
}

void SongImporter::Enqueue(const std::string& _file) {
  std::error_code ec;
  // Absolute and normalised, so different spellings of one path give the same key in seen.
  const std::string where = std::filesystem::absolute(_file, ec).lexically_normal().string();
  if (!seen.insert(where).second) return;
  queue.push_back(where);
}

void SongImporter::ScanMusicFolder() {
  std::error_code ec;
  std::filesystem::directory_iterator it(MusicFolder(), ec), end;
  std::vector<std::string> found;
  for (; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || !LooksLikeSong(it->path())) continue;
    const std::string where = it->path().lexically_normal().string();
    if (seen.count(where)) continue;
    // Known at this place already: nothing to do (a changed file has another content and is new).
    bool known = false;
    for (const LibrarySong& s : library.songs()) known = known || (s.file == where && !s.missing);
    if (known) {
      // Remembered so that later scans skip the library search for this file.
      seen.insert(where);
      continue;
    }
    found.push_back(where);
  }
  // Directory order is unspecified; sorting makes the queue follow the names.
  std::sort(found.begin(), found.end());
  for (const std::string& f : found) Enqueue(f);
}

void SongImporter::Update() {
  for (const std::string& dropped : Input::TakeDroppedFiles()) {
    // A file dropped again is the player asking again: let it through even if refused before.
    std::error_code ec;
    // Must be normalised just as Enqueue does it, or the erase would miss the entry.
    seen.erase(std::filesystem::absolute(dropped, ec).lexically_normal().string());
    Enqueue(dropped);
  }
  sinceScan += Time::deltaTime;
  const bool runPlaying = gameStateManager && !gameStateManager->GetPauseOrCounting();
  // The timer keeps growing during a run or a job, so an overdue scan happens on the first frame
  // that allows it.
  if (!job.valid() && !runPlaying && sinceScan >= rescanSeconds) {
    sinceScan = 0.0f;
    ScanMusicFolder();
  }
  // A zero wait only polls, so the frame does not block on a running import.
  if (job.valid() && job.wait_for(std::chrono::seconds(0)) == std::future_status::ready) Finish();
  if (!job.valid() && !queue.empty()) StartNext();
  if (job.valid()) {
    if (ringFill) ringFill->SetFillAmount(progress->load());
  } else if (refusalShown > 0.0f) {
    refusalShown -= Time::deltaTime;
    if (refusalShown <= 0.0f) ShowRing(false);
  }
}

void SongImporter::StartNext() {
  jobFile = queue.front();
  queue.pop_front();
  progress->store(0.0f);
  auto shared = progress;
  SongLibrary* lib = &library;
  const std::string file = jobFile;
  // The async policy is needed: a deferred job would never report ready to the poll in Update. The
  // lambda holds its own copies of the name and the progress pointer, as jobFile and the queue
  // change on the game's thread.
  job = std::async(std::launch::async, [lib, file, shared] {
    return ImportSong(*lib, file, [shared](double done) { shared->store(static_cast<float>(done)); });
  });
  refusalShown = 0.0f;
  if (caption)
    caption->SetText((say ? say("ui.importing") : std::string("Importing")) + " " +
                     std::filesystem::path(jobFile).filename().string());
  if (ringFill) ringFill->SetFillAmount(0.0f);
  ShowRing(true);
}

void SongImporter::Finish() {
  // Taking the result also makes job invalid, which frees the library and lets Update start the
  // next file.
  const ImportOutcome result = job.get();
  const std::string name = std::filesystem::path(jobFile).filename().string();
  std::string why = result.refusal;
  if (result.song && content) {
    // An imported song can still fail to open as a track; the reason then replaces why and is
    // shown like a refusal.
    TrackSO* track = TrackForSong(*content, *result.song, &why);
    if (track) {
      OnImported.Raise(track);
      Log::Info("imported " + jobFile + " as " + result.song->id);
      ShowRing(false);
      return;
    }
  }
  lastRefusal = name + ": " + why;
  Log::Warning("not imported: " + jobFile + ": " + why);
  if (caption) caption->SetText((say ? say("ui.importRefused") : std::string("Not imported")) + ": " + lastRefusal);
  if (ringFill) ringFill->SetFillAmount(0.0f);
  // Update counts this down only while no job runs, then hides the ring.
  refusalShown = refusalSeconds;
  ShowRing(true);
}

void SongImporter::ShowRing(bool _shown) {
  if (ring && ring->activeSelf() != _shown) ring->SetActive(_shown);
}

}  // namespace tt::game
