#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/import/SongLibrary.h"

namespace tt::ui {
class Image;
class Text;
}  // namespace tt::ui

namespace tt::game {

class Content;
struct TrackSO;
class GameStateManager;

// Imports the player's songs while the game runs: files dropped on the window and files put in the
// music folder beside the save (looked at when the scene starts and every few seconds after). One
// file at a time is analysed on a worker thread; meanwhile a ring fills with its progress beside
// the file's name. A finished song joins the "My music" list; a refused one shows why for a while.
class SongImporter : public Component {
 public:
  Content* content = nullptr;
  // A song imported, as its track: the "My music" list takes it (the scene connects it).
  Event<TrackSO*> OnImported;
  // While a run is played the music folder is not walked (a run's frames do no file work).
  const GameStateManager* gameStateManager = nullptr;
  GameObject* ring = nullptr;       // the ring and its caption, shown while there is news
  ui::Image* ringFill = nullptr;    // radial fill: the share done
  ui::Text* caption = nullptr;
  // A text of the game's in the language in force ("ui.importing", "ui.importRefused").
  std::function<std::string(const char*)> say;
  float rescanSeconds = 5.0f;
  float refusalSeconds = 6.0f;

  // The save folder's "music" folder.
  static std::string MusicFolder();

  void Start() override;
  void Update() override;

  // Queues a file (a drop, a test); a file queued or being imported already is not queued again.
  void Enqueue(const std::string& _file);
  bool Busy() const { return job.valid() || !queue.empty(); }
  const std::string& LastRefusal() const { return lastRefusal; }

 private:
  void ScanMusicFolder();
  void StartNext();
  void Finish();
  void ShowRing(bool _shown);

  SongLibrary library;  // touched by the worker only while a job runs
  std::deque<std::string> queue;
  std::set<std::string> seen;  // files queued once (a refused one is not retried every scan)
  // Declared after what the worker uses: a running import is waited for before those go.
  std::future<ImportOutcome> job;
  std::string jobFile;
  std::shared_ptr<std::atomic<float>> progress = std::make_shared<std::atomic<float>>(0.0f);
  float sinceScan = 0.0f;
  float refusalShown = 0.0f;
  std::string lastRefusal;
};

}  // namespace tt::game
