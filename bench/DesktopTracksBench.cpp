// Resident memory of the desktop host (a real window; under Xvfb the software GL driver) while it
// plays every shipped track one after another: each track is set as the phone's Play button sets
// it and autoplayed for a few seconds (long enough to be started, mixed and streamed), then the
// next. Prints VmHWM, VmRSS, Pss and private dirty memory (smaps_rollup) ten seconds into the first
// track and after the last one.
//
// Usage: xvfb-run -a bench_desktop_tracks [SECONDS_PER_TRACK] [simulated]   (default 5)
// `simulated` plays on the simulated audio device (no OpenAL, nothing decoded), which tells the
// audio's share of the figures from the rest.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "game/content/ContentLoader.h"
#include "scenes/MainScene.h"

namespace {

long Field(const char* file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

void Print(const char* when) {
  std::printf("%s: VmHWM %.1f MiB, VmRSS %.1f MiB, Pss %.1f MiB, private dirty %.1f MiB\n", when,
              Field("/proc/self/status", "VmHWM:") / 1024.0, Field("/proc/self/status", "VmRSS:") / 1024.0,
              Field("/proc/self/smaps_rollup", "Pss:") / 1024.0,
              Field("/proc/self/smaps_rollup", "Private_Dirty:") / 1024.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tt;
  const double perTrack = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;
  Log::SetEnabled(false);
  Application::assetsPath = TT_BINARY_DIR "/assets";
  Application::persistentDataPath = TT_BINARY_DIR "/bench-data";
  auto loaded = game::LoadContent(Application::assetsPath);
  if (!loaded) {
    std::fprintf(stderr, "bench_desktop_tracks: %s\n",
                 loaded.error ? loaded.error->message().c_str() : "no content");
    return 2;
  }
  std::unique_ptr<game::Content> content = std::move(loaded.content);
  Random::InitState(1);
  scenes::MainSceneOptions o;
  o.content = content.get();
  o.track = content->tracks().front().get();
  o.autoplay = true;
  scenes::RegisterScenes(o);

  HostConfig host;
  host.firstScene = scenes::kMainScene;
  if (argc > 2 && std::string(argv[2]) == "simulated") host.audio.kind = AudioBackendKind::Simulated;
  size_t next = 1;
  double trackStart = 0.0;
  bool sampledDuring = false;
  host.afterInput = [&] {
    const double now = Time::time;
    if (!sampledDuring && now >= 10.0) {
      sampledDuring = true;
      Print("10 s into the first track");
    }
    if (now - trackStart < std::max(perTrack, sampledDuring ? 0.0 : 10.0)) return;
    if (next == content->tracks().size()) {
      Print("after every track");
      Application::Quit();
      return;
    }
    content->tracksContainer.SetCurrentTrack(content->tracks()[next++].get());
    trackStart = now;
  };
  return RunDesktopHost(host);
}
