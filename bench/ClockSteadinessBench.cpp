// How steady the clocks that judge presses and time sounds are on a real output device. Plays a
// track on the default device (run it on the null sink: scripts/with-null-sink.sh) with frames of
// 1/60 s, and at every frame reads the source's playback time (what judges presses), the heard
// position the device reports with each of its reports, and the output latency the engine hands
// the game. A steady clock moves exactly with the wall clock: the residuals from a straight line
// fitted to each (against the steady clock) are its jitter; the latency's own range is printed too.
// Usage: bench_clock_steadiness TRACK_FILE [SECONDS]   (DUMP=1 prints every frame)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSourceImpl.h"
#include "engine/audio/AudioSystem.h"

namespace {

struct Fit {
  double sd = 0.0, worst = 0.0;
};

// Residuals of y against a least-squares line in x.
Fit Residuals(const std::vector<double>& x, const std::vector<double>& y) {
  Fit f;
  const size_t n = x.size();
  if (n < 3) return f;
  double mx = 0, my = 0;
  for (size_t i = 0; i < n; ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= static_cast<double>(n);
  my /= static_cast<double>(n);
  double sxy = 0, sxx = 0;
  for (size_t i = 0; i < n; ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
  }
  const double slope = sxx > 0 ? sxy / sxx : 0;
  double ss = 0;
  for (size_t i = 0; i < n; ++i) {
    const double r = y[i] - (my + slope * (x[i] - mx));
    ss += r * r;
    f.worst = std::max(f.worst, std::abs(r));
  }
  f.sd = std::sqrt(ss / static_cast<double>(n));
  return f;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tt;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TRACK_FILE [SECONDS]\n", argv[0]);
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 20.0;
  AudioSettings settings;
  settings.kind = AudioBackendKind::Device;
  if (AudioSystem::Init(settings) != AudioBackendKind::Device) {
    std::fprintf(stderr, "no output device\n");
    return 2;
  }
  std::string error;
  AudioSource source;
  source.clip = AudioClip::Open(argv[1], &error);
  if (!source.clip) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  source.Play();
  // A new stream on Pulse takes a moment to flow; measure from a second play once it does, as a
  // player's second try would be.
  bool restarted = false;
  std::vector<double> wall, judged, heardWall, heard, latency, rawLatency;
  const auto start = std::chrono::steady_clock::now();
  auto next = start;
  double lastReport = -1e9;
  while (true) {
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
    AudioSystem::Update(1.0f / 60.0f);
    const double now = AudioSystem::clock();
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (t > seconds) break;
    if (t > 3.0 && !restarted) {
      source.Stop();
      source.Play();
      restarted = true;
    }
    if (t < 4.0) continue;
    wall.push_back(now);
    judged.push_back(source.time());
    latency.push_back(AudioSystem::outputLatency() * 1000.0);
    rawLatency.push_back(source.impl()->reportedLatency() * 1000.0);
    if (std::getenv("DUMP")) std::printf("%.4f %.4f %.4f %.2f %.2f\n", now, source.time(), source.impl()->reportedTime(), AudioSystem::outputLatency() * 1000.0, source.impl()->reportedLatency() * 1000.0);
    const double report = source.impl()->reportedTime();
    if (report != lastReport) {
      heardWall.push_back(now);
      heard.push_back(report);
      lastReport = report;
    }
  }
  const Fit j = Residuals(wall, judged), h = Residuals(heardWall, heard);
  std::printf("judging clock (the source's time, every frame): residual SD %.2f ms, worst %.2f ms over %zu frames\n",
              j.sd * 1000.0, j.worst * 1000.0, wall.size());
  std::printf("heard position as each report gives it: residual SD %.2f ms, worst %.2f ms over %zu reports\n",
              h.sd * 1000.0, h.worst * 1000.0, heard.size());
  std::printf("latency reported with the positions: %.1f-%.1f ms (median %.1f)\n", Percentile(rawLatency, 0.0),
              Percentile(rawLatency, 1.0), Percentile(rawLatency, 0.5));
  std::printf("output latency handed to the game: %.1f-%.1f ms (median %.1f, 95th %.1f)\n", Percentile(latency, 0.0),
              Percentile(latency, 1.0), Percentile(latency, 0.5), Percentile(latency, 0.95));
  source.Stop();
  AudioSystem::Shutdown();
  return 0;
}
