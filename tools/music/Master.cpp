#include "tools/music/Master.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace tt::music {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Second-order Butterworth low-pass (RBJ biquad), run forwards once.
void LowPass(std::vector<float>& x, double cutoff, int sampleRate) {
  const double w = 2 * kPi * cutoff / sampleRate;
  const double alpha = std::sin(w) / (2 * std::sqrt(0.5));
  const double cosw = std::cos(w);
  const double a0 = 1 + alpha;
  const double b0 = (1 - cosw) / 2 / a0, b1 = (1 - cosw) / a0, b2 = b0;
  const double a1 = -2 * cosw / a0, a2 = (1 - alpha) / a0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (float& s : x) {
    double in = s;
    double out = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = out;
    s = static_cast<float>(out);
  }
}

// Look-ahead peak limiter: the gain drops ahead of every peak that would pass the ceiling (so the
// peak itself is never clipped) and recovers slowly after it.
void Limit(StereoAudio& audio, double ceiling) {
  const std::size_t n = audio.Frames();
  const std::size_t lookahead = static_cast<std::size_t>(audio.sampleRate * 0.003);
  const double release = std::exp(-1.0 / (audio.sampleRate * 0.08));
  std::vector<float> needed(n);
  for (std::size_t i = 0; i < n; ++i) {
    double peak = std::max(std::abs(audio.left[i]), std::abs(audio.right[i]));
    needed[i] = static_cast<float>(peak > ceiling ? ceiling / peak : 1.0);
  }
  // Minimum of `needed` over the window [i, i + lookahead], by a monotonic queue.
  std::vector<float> windowMin(n);
  std::deque<std::size_t> q;
  for (std::size_t j = n; j-- > 0;) {
    while (!q.empty() && needed[q.back()] >= needed[j]) q.pop_back();
    q.push_back(j);
    while (q.front() > j + lookahead) q.pop_front();
    windowMin[j] = needed[q.front()];
  }
  // The gain moves down linearly over the look-ahead, so it reaches each target in time.
  double gain = 1.0;
  const double attackStep = 1.0 / std::max<std::size_t>(1, lookahead);
  for (std::size_t i = 0; i < n; ++i) {
    double target = windowMin[i];
    if (target < gain) {
      gain = std::max(target, gain - attackStep);
      if (static_cast<double>(needed[i]) < gain) gain = needed[i];
    } else {
      gain = target + (gain - target) * release;
    }
    audio.left[i] = static_cast<float>(audio.left[i] * gain);
    audio.right[i] = static_cast<float>(audio.right[i] * gain);
  }
}

}  // namespace

void MasterAudio(StereoAudio& audio, const Score& score) {
  const std::size_t n = audio.Frames();
  if (n == 0) return;
  if (score.lowpassHz > 0) {
    LowPass(audio.left, score.lowpassHz, audio.sampleRate);
    LowPass(audio.right, score.lowpassHz, audio.sampleRate);
  }
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i)
    sum += double(audio.left[i]) * audio.left[i] + double(audio.right[i]) * audio.right[i];
  const double rms = std::sqrt(sum / (2.0 * n));
  if (rms > 1e-9) {
    const double gain = std::pow(10.0, kTargetRmsDb / 20.0) / rms;
    for (std::size_t i = 0; i < n; ++i) {
      audio.left[i] = static_cast<float>(audio.left[i] * gain);
      audio.right[i] = static_cast<float>(audio.right[i] * gain);
    }
  }
  Limit(audio, kCeiling);

  // The final hit dies away over the tail instead of being cut off.
  const std::size_t tailStart =
      static_cast<std::size_t>(std::llround(score.bars * 4 * score.SecondsPerBeat() * audio.sampleRate));
  for (std::size_t i = std::min(tailStart, n); i < n; ++i) {
    double t = double(i - tailStart) / double(n - tailStart);
    float g = static_cast<float>(std::pow(std::cos(t * kPi / 2), 2.0));
    audio.left[i] *= g;
    audio.right[i] *= g;
  }
}

}  // namespace tt::music
