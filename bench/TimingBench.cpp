// How closely the game follows the music when the audio device reports its position in blocks.
// Plays a whole track headless with autoplay, the simulated device reporting every `block` frames,
// and compares against a beat-exact clock (the audio actually played so far):
//   drawn: the beat clock's smoothed time, which places the ball, at every running frame;
//   raw:   the playback time that judges hits, at every press (each of the girl's returns).
// Prints mean and RMS in milliseconds for the smoothing on and off.
// Usage: bench_timing [TRACK] [BLOCK] [loopback]. With `loopback` the track plays on OpenAL's
// loopback device, streamed from its file through the buffer queue. That device mixes the block
// in which a voice starts from the block's beginning, so it runs ahead of the frame clock by a
// fixed part of a block; a mean with no spread around it is that constant, not timing error.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSourceImpl.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "game/core/AudioManager.h"
#include "game/core/BallHit.h"
#include "game/core/Conductor.h"
#include "game/core/GameStateManager.h"

namespace {

struct Stats {
  double sum = 0, sumSq = 0;
  long n = 0;
  void Add(double ms) {
    sum += ms;
    sumSq += ms * ms;
    ++n;
  }
  double Mean() const { return n ? sum / n : 0; }
  double Rms() const { return n ? std::sqrt(sumSq / n) : 0; }
};

struct Result {
  Stats drawn, raw;
  // The same two figures if the game read the device's block reports as they come.
  Stats blockDrawn, blockRaw;
  bool won = false;
  long frames = 0;
};

bool g_loopback = false;

Result Play(const std::string& track, int block, bool smoothing, float dt) {
  using namespace tt;
  auto world = bench::StartMainScene(track, block, true, smoothing, "", "", g_loopback);
  auto* audio = world.scene->FindObjectOfType<game::AudioManager>();
  auto* conductor = world.scene->FindObjectOfType<game::Conductor>();
  auto* state = world.scene->FindObjectOfType<game::GameStateManager>();
  auto* ballHit = world.scene->Find("Ball")->GetComponent<game::BallHit>();
  Result r;
  double truth = 0.0;  // seconds of the track the device has played
  int girlHits = 0;
  // The beat clock's smoothing run on the bare block reports, for comparison.
  double songTime = 0.0, lastReport = 0.0;
  const long limit = static_cast<long>(60.0 * 60.0 / dt);
  for (long f = 0; f < limit && !state->gameIsWon; ++f) {
    const double truthAtUpdate = truth;
    Input::BeginFrame();
    RunEngineFrame(dt);
    ++r.frames;
    const bool running = !state->gameIsPaused && !state->countingDown;
    const double report = audio->audioSource->impl()->reportedTime();
    double blockEstimate = songTime;
    if (running) {
      if (report != lastReport) {
        songTime = (songTime + report) * 0.5;
        lastReport = report;
      }
      blockEstimate = songTime;
      songTime += dt;
    }
    // From the first whole beat on: the clock's start-up (its first report) is not the steady state.
    if (running && truthAtUpdate >= conductor->Crotchet()) {
      r.drawn.Add((conductor->FixTrackPosition() - truthAtUpdate) * 1000.0);
      r.blockDrawn.Add((blockEstimate - truthAtUpdate) * 1000.0);
      if (ballHit->GetGirlsHits() > girlHits) {
        r.raw.Add((audio->trackPosition - truthAtUpdate) * 1000.0);
        r.blockRaw.Add((report - truthAtUpdate) * 1000.0);
      }
    }
    girlHits = ballHit->GetGirlsHits();
    if (audio->audioSource->isPlaying()) truth += dt * audio->audioSource->pitch;
  }
  r.won = state->gameIsWon;
  bench::StopMainScene(world);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string track = argc > 1 ? argv[1] : "";
  const int block = argc > 2 ? std::atoi(argv[2]) : 1024;
  g_loopback = argc > 3 && std::string(argv[3]) == "loopback";
  const float dt = 1.0f / 60.0f;
  std::printf("timing against a beat-exact clock, %s device blocks of %d frames at 48 kHz, %.0f fps\n",
              g_loopback ? "loopback (streamed track)" : "simulated", block, 1.0 / dt);
  std::printf("%-10s %8s %12s %12s %12s %12s %6s\n", "smoothing", "frames", "drawn mean", "drawn RMS",
              "raw mean", "raw RMS", "won");
  for (bool smoothing : {true, false}) {
    const Result r = Play(track, block, smoothing, dt);
    std::printf("%-10s %8ld %9.3f ms %9.3f ms %9.3f ms %9.3f ms %6s\n", smoothing ? "on" : "off", r.frames,
                r.drawn.Mean(), r.drawn.Rms(), r.raw.Mean(), r.raw.Rms(), r.won ? "yes" : "no");
  }
  const Result b = Play(track, block, true, dt);
  std::printf(
      "for comparison, the bare block reports: drawn (smoothed) mean %.3f ms RMS %.3f ms, raw at presses "
      "mean %.3f ms RMS %.3f ms\n",
      b.blockDrawn.Mean(), b.blockDrawn.Rms(), b.blockRaw.Mean(), b.blockRaw.Rms());
  return 0;
}
