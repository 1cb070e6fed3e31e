/*
 * Prepares recorded words in two independent steps, each returning new audio and leaving its input
 * alone. TrimWord cuts the quiet ends, brings the peak to a set level and fades both edges.
 * FitWord shortens a word that runs too long by overlapping short windows taken at a faster pace,
 * which keeps the pitch. Both treat the two channels alike, so the stereo image holds.
 */
#include "tools/voice/Voice.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tt::voice {

music::StereoAudio TrimWord(const music::StereoAudio& audio, const TrimSettings& s) {
  const std::size_t frames = audio.Frames();
  auto level = [&](std::size_t i) { return std::max(std::fabs(audio.left[i]), std::fabs(audio.right[i])); };
  float peak = 0.0f;
  for (std::size_t i = 0; i < frames; ++i) peak = std::max(peak, level(i));
  // An empty clip also has a peak of zero and stops here, which keeps frames - 1 below from
  // wrapping.
  if (!(peak > 0.0f)) throw music::RenderError("the spoken word is silent: nothing to keep");

  // The gate follows the clip's own peak, so quiet and loud recordings are cut alike: a threshold
  // of 0.02 on a peak of 0.5 gates at 0.01.
  const float gate = s.threshold * peak;
  std::size_t first = 0;
  while (first < frames && level(first) < gate) ++first;
  std::size_t last = frames - 1;
  while (last > first && level(last) < gate) --last;

  const auto rate = static_cast<double>(audio.sampleRate);
  const auto lead = static_cast<std::size_t>(s.leadSeconds * rate);
  const auto tail = static_cast<std::size_t>(s.tailSeconds * rate);
  // Compared before subtracting, since the unsigned difference would wrap when the word starts
  // close to the beginning.
  const std::size_t begin = first > lead ? first - lead : 0;
  const std::size_t end = std::min(frames, last + 1 + tail);

  music::StereoAudio out;
  out.sampleRate = audio.sampleRate;
  out.left.assign(audio.left.begin() + static_cast<std::ptrdiff_t>(begin),
                  audio.left.begin() + static_cast<std::ptrdiff_t>(end));
  out.right.assign(audio.right.begin() + static_cast<std::ptrdiff_t>(begin),
                   audio.right.begin() + static_cast<std::ptrdiff_t>(end));

  const float gain = s.peak / peak;
  const std::size_t n = out.Frames();
  // At least one frame, so a fade of zero seconds does not divide by zero. The first and last
  // frames are silent in any case.
  const double fadeIn = std::max(1.0, s.fadeInSeconds * rate);
  const double fadeOut = std::max(1.0, s.fadeOutSeconds * rate);
  for (std::size_t i = 0; i < n; ++i) {
    double g = gain;
    g *= std::min(1.0, static_cast<double>(i) / fadeIn);
    g *= std::min(1.0, static_cast<double>(n - 1 - i) / fadeOut);
    out.left[i] = static_cast<float>(out.left[i] * g);
    out.right[i] = static_cast<float>(out.right[i] * g);
  }
  return out;
}

music::StereoAudio FitWord(const music::StereoAudio& audio, double maxSeconds) {
  const std::size_t n = audio.Frames();
  const double rate = audio.sampleRate;
  // A little under the limit, so the encoder's rounding of the length cannot pass it.
  const auto target = static_cast<std::size_t>(std::max(1.0, std::floor(maxSeconds * rate * 0.98)));
  if (n <= target) return audio;
  const double speed = static_cast<double>(n) / static_cast<double>(target);
  // A window of about 20 ms, kept even so that the hop is exactly half of it: 960 and 480 frames
  // at 48000.
  const auto window = static_cast<std::size_t>(std::max(8.0, std::round(0.020 * rate / 2) * 2));
  const std::size_t hop = window / 2;
  const auto tolerance = static_cast<long>(0.005 * rate);
  std::vector<double> hann(window);
  for (std::size_t i = 0; i < window; ++i) hann[i] = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(window));
  auto sample = [&](const std::vector<float>& x, long i) {
    return i >= 0 && i < static_cast<long>(x.size()) ? double(x[static_cast<std::size_t>(i)]) : 0.0;
  };
  auto mono = [&](long i) { return sample(audio.left, i) + sample(audio.right, i); };

  // The last window starts before target but can run past it, so the buffers have room for one
  // more window.
  std::vector<double> left(target + window, 0.0), right(target + window, 0.0), weight(target + window, 0.0);
  long previous = 0;  // where the last frame was taken from
  for (std::size_t out = 0; out < target; out += hop) {
    const long nominal = std::lround(static_cast<double>(out) * speed);
    long best = nominal;
    if (out > 0) {
      // The frame that joins best: most like what would have followed the last one in the input.
      const long natural = previous + static_cast<long>(hop);
      // Tries each start within 5 ms of the nominal one and keeps the highest correlation with the
      // natural continuation. Joining there keeps the waveforms in step; plain nominal steps would
      // let overlapping windows cancel each other. Every second sample is enough for the
      // comparison and halves the work.
      double bestScore = -1e300;
      for (long d = -tolerance; d <= tolerance; ++d) {
        const long at = nominal + d;
        if (at < 0) continue;
        double score = 0;
        for (std::size_t i = 0; i < window; i += 2) score += mono(at + static_cast<long>(i)) * mono(natural + static_cast<long>(i));
        if (score > bestScore) {
          bestScore = score;
          best = at;
        }
      }
    }
    for (std::size_t i = 0; i < window; ++i) {
      const long from = best + static_cast<long>(i);
      left[out + i] += hann[i] * sample(audio.left, from);
      right[out + i] += hann[i] * sample(audio.right, from);
      weight[out + i] += hann[i];
    }
    // The position actually used, not the nominal one, since the next window has to continue from
    // what was really copied.
    previous = best;
  }
  music::StereoAudio fitted;
  fitted.sampleRate = audio.sampleRate;
  fitted.left.resize(target);
  fitted.right.resize(target);
  const double fade = std::max(1.0, 0.01 * rate);
  for (std::size_t i = 0; i < target; ++i) {
    // Dividing by the summed windows evens out the level, notably in the first hop, which only one
    // window covers. The very first frame has a weight of zero and is left at zero.
    const double w = weight[i] > 1e-6 ? weight[i] : 1.0;
    double g = std::min(1.0, static_cast<double>(target - 1 - i) / fade);
    fitted.left[i] = static_cast<float>(left[i] / w * g);
    fitted.right[i] = static_cast<float>(right[i] / w * g);
  }
  return fitted;
}

}  // namespace tt::voice
