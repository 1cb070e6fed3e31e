// Soak: one headless process plays every shipped track in every game mode the content defines,
// back to back, on OpenAL's loopback device (the real mixer and the real streaming, rendered as fast
// as the game runs). In every track the autoplay stops returning the ball a quarter of the way in
// until a lost ball restarts the run, then plays on to the win. Resident memory is read after every
// round; a steady process ends its last round within 2 MiB of the end of its first.
//
// Usage: bench_soak [ROUNDS] [TRACK_LIMIT]   (defaults: 2 rounds, every track)
// Exit status 1 when the last round ends more than 2 MiB above the first.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "game/content/ContentLoader.h"
#include "game/core/AudioManager.h"
#include "game/core/BallHit.h"
#include "game/core/GameStateManager.h"
#include "game/flow/RestartGame.h"
#include "scenes/MainScene.h"

namespace {

struct Memory {
  long rssKiB = 0, hwmKiB = 0, pssKiB = 0, privateDirtyKiB = 0;
};

long Field(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  }
  return -1;
}

Memory Sample() {
  Memory m;
  m.rssKiB = Field("/proc/self/status", "VmRSS:");
  m.hwmKiB = Field("/proc/self/status", "VmHWM:");
  m.pssKiB = Field("/proc/self/smaps_rollup", "Pss:");
  m.privateDirtyKiB = Field("/proc/self/smaps_rollup", "Private_Dirty:");
  return m;
}

void Print(const char* what, const Memory& m) {
  std::printf("%-28s VmRSS %7.1f MiB  VmHWM %7.1f MiB  Pss %7.1f MiB  private dirty %7.1f MiB\n", what,
              m.rssKiB / 1024.0, m.hwmKiB / 1024.0, m.pssKiB / 1024.0, m.privateDirtyKiB / 1024.0);
  std::fflush(stdout);
}

struct TrackRun {
  bool won = false;
  int restarts = 0;
  long frames = 0;
  double frameSeconds = 0.0, longestFrame = 0.0;  // wall time of the engine frames
  long longestAt = 0;
};

TrackRun Play(tt::Scene& scene, tt::game::Content& content, tt::game::TrackSO* track) {
  using namespace tt;
  auto* state = scene.FindObjectOfType<game::GameStateManager>();
  auto* audio = scene.FindObjectOfType<game::AudioManager>();
  auto* restart = scene.FindObjectOfType<game::RestartGame>();
  std::vector<game::BallHit*> hits;
  for (auto& object : scene.objects())
    if (auto* h = object->GetComponent<game::BallHit>()) hits.push_back(h);
  auto autoplay = [&](bool on) {
    for (auto* h : hits) h->autoHit = on;
  };
  autoplay(true);
  const int restartsBefore = restart->restartCount;
  content.tracksContainer.SetCurrentTrack(track);
  const int afterSet = restart->restartCount;  // setting a track restarts the run too
  const float length = track->clip ? track->clip->length() : 0.0f;
  const long limit = static_cast<long>((3.0f * length + 60.0f) * 60.0f);
  bool missed = false, missing = false;
  TrackRun r;
  constexpr float kDt = 1.0f / 60.0f;
  for (; r.frames < limit && !state->gameIsWon; ++r.frames) {
    if (!missed && !missing && audio->trackPosition > 0.25f * length) {
      missing = true;
      autoplay(false);
    }
    if (missing && restart->restartCount > afterSet) {
      missing = false;
      missed = true;
      autoplay(true);
    }
    Input::BeginFrame();
    const auto start = std::chrono::steady_clock::now();
    RunEngineFrame(kDt);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.frameSeconds += took;
    if (took > r.longestFrame) {
      r.longestFrame = took;
      r.longestAt = r.frames;
    }
  }
  r.won = state->gameIsWon;
  if (std::getenv("TT_SOAK_VERBOSE"))
    std::printf(
        "  %s: %ld frames, won %d, paused %d, counting %d, pos %.2f of %.2f, restarts %d, "
        "longest frame %.2f ms at frame %ld\n",
        track->id.c_str(), r.frames, r.won, state->gameIsPaused, state->countingDown, audio->trackPosition,
        length, restart->restartCount - restartsBefore, r.longestFrame * 1e3, r.longestAt);
  r.restarts = restart->restartCount - restartsBefore;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tt;
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  const size_t trackLimit = argc > 2 ? static_cast<size_t>(std::max(1, std::atoi(argv[2]))) : SIZE_MAX;
  Log::SetEnabled(false);
  Application::assetsPath = TT_BINARY_DIR "/assets";
  Application::persistentDataPath = TT_BINARY_DIR "/bench-data";
  auto loaded = game::LoadContent(Application::assetsPath);
  if (!loaded) {
    std::fprintf(stderr, "bench_soak: %s\n", loaded.error ? loaded.error->message().c_str() : "no content");
    return 2;
  }
  std::unique_ptr<game::Content> content = std::move(loaded.content);
  Random::InitState(1);
  Time::Reset();
  Input::Reset();
  AudioSettings audio;
  audio.kind = AudioBackendKind::Loopback;
  if (AudioSystem::Init(audio) != AudioBackendKind::Loopback) {
    std::fprintf(stderr, "bench_soak: no OpenAL loopback device\n");
    return 2;
  }
  Print("start", Sample());

  std::printf("modes:");
  for (const auto& m : content->modes()) std::printf(" %s", m->id.c_str());
  std::printf("\n");
  std::printf("tracks: %zu\n", std::min(trackLimit, content->tracks().size()));
  Memory first{}, last{};
  int failures = 0;
  for (int round = 1; round <= rounds; ++round) {
    long frames = 0;
    int restarts = 0;
    double frameSeconds = 0.0, longestFrame = 0.0;
    for (const auto& mode : content->modes()) {
      scenes::MainSceneOptions o;
      o.content = content.get();
      o.mode = mode.get();
      o.autoplay = true;
      o.launchOnStart = false;
      scenes::RegisterScenes(o);
      Scene* scene = SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene);
      Input::BeginFrame();
      RunEngineFrame(1.0f / 60.0f);  // every component's Start, before the first track is set
      size_t n = 0;
      for (const auto& track : content->tracks()) {
        if (n++ >= trackLimit) break;
        const TrackRun r = Play(*scene, *content, track.get());
        frames += r.frames;
        restarts += r.restarts;
        frameSeconds += r.frameSeconds;
        longestFrame = std::max(longestFrame, r.longestFrame);
        if (!r.won) {
          ++failures;
          std::fprintf(stderr, "round %d, mode %s: track %s was not won\n", round, mode->id.c_str(),
                       track->id.c_str());
        }
      }
      SceneManager::Instance().Reset();
    }
    const Memory m = Sample();
    char label[64];
    std::snprintf(label, sizeof label, "end of round %d", round);
    Print(label, m);
    // The loopback device mixes inside the frame (a real device mixes on its own thread), so these
    // times include the mixing as well as the game, the streaming and the decoding.
    std::printf("  (%ld frames, %d restarts; frame %.1f us mean, %.2f ms longest)\n", frames, restarts,
                frames ? frameSeconds / frames * 1e6 : 0.0, longestFrame * 1e3);
    if (round == 1) first = m;
    last = m;
  }
  AudioSystem::Shutdown();
  const double growth = (last.rssKiB - first.rssKiB) / 1024.0;
  std::printf("RSS growth from the end of round 1 to the end of round %d: %+.2f MiB (budget 2 MiB)\n", rounds,
              growth);
  if (failures) std::printf("%d runs were not won\n", failures);
  return growth > 2.0 ? 1 : 0;
}
