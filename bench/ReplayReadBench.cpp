// How reading a replay grows with its length: the bounded reader (linear) beside the library's
// callback parser the reader replaced (which rescanned the parent list at each object). Prints the
// median of three reads at each length.
// Usage: bench_replay_read
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/host/Replay.h"

namespace {

std::string ReplayText(long presses) {
  tt::Replay r;
  r.gameVersion = "bench";
  r.frameSteps.assign(static_cast<size_t>(presses) + 2, 1.0f / 60.0f);
  for (long i = 0; i < presses; ++i)
    r.inputs.push_back({i, i % 2 ? tt::ScriptedInput::Kind::KeyUp : tt::ScriptedInput::Kind::KeyDown,
                        tt::KeyCode::LeftArrow});
  return tt::ReplayToJson(r);
}

template <class F>
double MedianMs(F&& f) {
  std::vector<double> ms;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    f();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[1];
}

}  // namespace

int main() {
  std::printf("%10s %14s %16s %20s\n", "presses", "bounded ms", "ms per 100k", "callback parser ms");
  for (long presses : {25000L, 50000L, 100000L, 200000L, 400000L}) {
    const std::string text = ReplayText(presses);
    const double bounded = MedianMs([&] {
      tt::Replay r;
      std::string error;
      if (!tt::ReplayFromJson(text, "bench", &r, &error)) std::printf("refused: %s\n", error.c_str());
    });
    // The old way, up to where it still ends in reasonable time.
    double callback = -1.0;
    if (presses <= 50000)
      callback = MedianMs([&] {
        auto j = nlohmann::json::parse(text, [](int, nlohmann::json::parse_event_t, nlohmann::json&) { return true; },
                                       false);
        if (j.is_discarded()) std::printf("not parsed\n");
      });
    std::printf("%10ld %14.1f %16.1f %20s\n", presses, bounded, bounded * 100000.0 / static_cast<double>(presses),
                callback < 0 ? "-" : std::to_string(static_cast<long>(callback)).c_str());
    std::fflush(stdout);
  }
  return 0;
}
