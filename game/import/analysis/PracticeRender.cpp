/*
 * Renders a sound file at a practice speed with its pitch unchanged, as a 16-bit WAV. The offline
 * stretcher must study the whole input before it processes any, so the source is read twice
 * through one handle with a rewind between. Stretched audio is drained after each processed chunk
 * into a temporary file, which is renamed to the target only if every write succeeded. Failures
 * return false with a reason.
 */
#include "game/import/analysis/PracticeRender.h"

#include <rubberband/RubberBandStretcher.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace tt::game {

namespace {

struct SndFileCloser {
  // unique_ptr skips the deleter for a null handle, so a failed open is never closed.
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndFile = std::unique_ptr<SNDFILE, SndFileCloser>;

}  // namespace

bool IsPracticePercent(int _percent) {
  return _percent >= kSlowestPracticePercent && _percent <= 100 && _percent % kPracticeStepPercent == 0;
}

// _error must point to a string, as failures write through it unchecked; _progress may be empty.
bool RenderAtPracticeSpeed(const std::string& _source, const std::string& _target, int _percent,
                           const AnalysisProgress& _progress, std::string* _error) {
  if (!IsPracticePercent(_percent)) {
    *_error = "a practice speed is 50 to 100 % in steps of 5";
    return false;
  }
  SF_INFO info{};
  SndFile in(sf_open(_source.c_str(), SFM_READ, &info));
  if (!in) {
    *_error = "cannot read " + _source + ": " + sf_strerror(nullptr);
    return false;
  }
  const int channels = info.channels;
  // 50 % gives 2.0, twice as long; 80 % gives 1.25. The separate pitch scale stays 1.0.
  const double ratio = 100.0 / _percent;  // the output's length over the input's
  using RubberBand::RubberBandStretcher;
  RubberBandStretcher stretcher(static_cast<size_t>(info.samplerate), static_cast<size_t>(channels),
                                RubberBandStretcher::OptionProcessOffline | RubberBandStretcher::OptionEngineFiner,
                                ratio, 1.0);
  stretcher.setExpectedInputDuration(static_cast<size_t>(info.frames));

  constexpr sf_count_t kChunk = 8192;
  std::vector<float> interleaved(static_cast<size_t>(kChunk * channels));
  std::vector<std::vector<float>> planes(static_cast<size_t>(channels), std::vector<float>(kChunk));
  std::vector<float*> planePtrs;
  for (auto& p : planes) planePtrs.push_back(p.data());
  const auto readChunk = [&](sf_count_t* got) {
    *got = sf_readf_float(in.get(), interleaved.data(), kChunk);
    // Split by channel, as the stretcher takes one array each: in stereo, frame 3's second sample
    // comes from index 7.
    for (sf_count_t i = 0; i < *got; ++i)
      for (int c = 0; c < channels; ++c)
        planes[static_cast<size_t>(c)][static_cast<size_t>(i)] = interleaved[static_cast<size_t>(i * channels + c)];
  };
  const double total = info.frames > 0 ? static_cast<double>(info.frames) : 1.0;

  // First pass: the stretch profile of the whole file.
  sf_count_t done = 0;
  for (;;) {
    sf_count_t got = 0;
    readChunk(&got);
    done += got;
    // A short read marks the end. 20000 frames come as 8192, 8192 and 3616; 16384 need a third,
    // empty read to carry the final flag.
    const bool last = got < kChunk;
    stretcher.study(planePtrs.data(), static_cast<size_t>(std::max<sf_count_t>(got, 0)), last);
    if (_progress) _progress(0.3 * std::min(1.0, static_cast<double>(done) / total));
    if (last) break;
  }
  if (sf_seek(in.get(), 0, SEEK_SET) != 0) {
    *_error = "cannot read " + _source + " a second time";
    return false;
  }

  // Second pass, into a file of our own that takes the target's name only when whole.
  const std::string temporary = _target + ".tmp." + std::to_string(::getpid());
  SF_INFO outInfo{};
  outInfo.samplerate = info.samplerate;
  outInfo.channels = channels;
  outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  std::error_code ec;
  // A failure here is not checked; it shows when the temporary cannot be opened.
  std::filesystem::create_directories(std::filesystem::path(_target).parent_path(), ec);
  SndFile out(sf_open(temporary.c_str(), SFM_WRITE, &outInfo));
  if (!out) {
    *_error = "cannot write " + temporary + ": " + sf_strerror(nullptr);
    return false;
  }
  std::vector<std::vector<float>> outPlanes(static_cast<size_t>(channels));
  std::vector<float> outInterleaved;
  bool written = true;
  const auto drain = [&] {
    // available() gives 0 when more input is needed and -1 once all output is taken; both end the
    // loop.
    for (int avail = stretcher.available(); avail > 0; avail = stretcher.available()) {
      std::vector<float*> ptrs;
      for (auto& p : outPlanes) {
        p.resize(static_cast<size_t>(avail));
        ptrs.push_back(p.data());
      }
      const size_t got = stretcher.retrieve(ptrs.data(), static_cast<size_t>(avail));
      outInterleaved.resize(got * static_cast<size_t>(channels));
      for (size_t i = 0; i < got; ++i)
        for (int c = 0; c < channels; ++c) {
          const float v = outPlanes[static_cast<size_t>(c)][i];
          // Stretching can push peaks past full scale, so 1.2 is held at 1.
          outInterleaved[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v > 1.f ? 1.f : v < -1.f ? -1.f : v;
        }
      // One failed write keeps this false: later blocks are still retrieved but not written.
      written = written && sf_writef_float(out.get(), outInterleaved.data(), static_cast<sf_count_t>(got)) ==
                               static_cast<sf_count_t>(got);
    }
  };
  done = 0;
  for (;;) {
    sf_count_t got = 0;
    readChunk(&got);
    done += got;
    const bool last = got < kChunk;
    stretcher.process(planePtrs.data(), static_cast<size_t>(std::max<sf_count_t>(got, 0)), last);
    drain();
    // Studying filled the first 0.3, so halfway through this pass reports 0.65.
    if (_progress) _progress(0.3 + 0.7 * std::min(1.0, static_cast<double>(done) / total));
    if (last) break;
  }
  drain();
  // Closed before the rename, so the header and buffered samples are in the file when it takes the
  // target's name.
  out.reset();
  if (!written || std::rename(temporary.c_str(), _target.c_str()) != 0) {
    std::filesystem::remove(temporary, ec);
    *_error = "cannot write " + _target;
    return false;
  }
  return true;
}

}  // namespace tt::game
