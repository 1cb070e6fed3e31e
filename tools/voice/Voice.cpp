/*
 * Cuts a word out of its surrounding quiet: one pass finds the peak, which sets both the gate for
 * the cut and the gain, and a last pass scales and fades the copied range.
 */
#include "tools/voice/Voice.h"

#include <algorithm>
#include <cmath>

namespace tt::voice {

music::StereoAudio TrimWord(const music::StereoAudio& audio, const TrimSettings& s) {
  const std::size_t frames = audio.Frames();
  auto level = [&](std::size_t i) { return std::max(std::fabs(audio.left[i]), std::fabs(audio.right[i])); };
  float peak = 0.0f;
  for (std::size_t i = 0; i < frames; ++i) peak = std::max(peak, level(i));
  // An empty clip also stops here, so frames - 1 cannot wrap below and the gain never divides by
  // zero.
  if (!(peak > 0.0f)) throw music::RenderError("the spoken word is silent: nothing to keep");

  const float gate = s.threshold * peak;
  std::size_t first = 0;
  while (first < frames && level(first) < gate) ++first;
  std::size_t last = frames - 1;
  while (last > first && level(last) < gate) --last;

  const auto rate = static_cast<double>(audio.sampleRate);
  const auto lead = static_cast<std::size_t>(s.leadSeconds * rate);
  const auto tail = static_cast<std::size_t>(s.tailSeconds * rate);
  // Compared before subtracting because the type is unsigned: at 44100 Hz the lead is 176 frames,
  // so a word starting at frame 100 begins at 0.
  const std::size_t begin = first > lead ? first - lead : 0;
  // One past the last frame kept, hence the + 1.
  const std::size_t end = std::min(frames, last + 1 + tail);

  music::StereoAudio out;
  out.sampleRate = audio.sampleRate;
  out.left.assign(audio.left.begin() + static_cast<std::ptrdiff_t>(begin),
                  audio.left.begin() + static_cast<std::ptrdiff_t>(end));
  out.right.assign(audio.right.begin() + static_cast<std::ptrdiff_t>(begin),
                   audio.right.begin() + static_cast<std::ptrdiff_t>(end));

  const float gain = s.peak / peak;
  const std::size_t n = out.Frames();
  // At least one frame, so the ramps never divide by zero.
  const double fadeIn = std::max(1.0, s.fadeInSeconds * rate);
  const double fadeOut = std::max(1.0, s.fadeOutSeconds * rate);
  // The first and last frames become zero; in a very short clip the ramps overlap and multiply.
  for (std::size_t i = 0; i < n; ++i) {
    double g = gain;
    g *= std::min(1.0, static_cast<double>(i) / fadeIn);
    g *= std::min(1.0, static_cast<double>(n - 1 - i) / fadeOut);
    out.left[i] = static_cast<float>(out.left[i] * g);
    out.right[i] = static_cast<float>(out.right[i] * g);
  }
  return out;
}

}  // namespace tt::voice
