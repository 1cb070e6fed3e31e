/*
 * Turns sound files or in-memory floats into clips and gets their audio ready by one of two
 * routes. Opening settles a clip's length, rate and channel count from a header, taken from a
 * mutex-guarded cache when a worker has read it ahead. After that, a long clip hands out stream
 * readers, optionally with a primed first stretch, while a short one is decoded whole into 16-bit
 * samples. Work started by PreloadAsync sits in a future that has to be collected before its
 * results are used, and messages from a decode wait in a list until EnsureLoaded or ReleaseSamples
 * writes them out.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"

namespace tt {
namespace {

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// Scales by 32767 on both sides, so -1.0 becomes -32767 and 2.0 is clamped to 32767. NaN needs its
// own test because clamp would pass it through to the integer conversion.
std::int16_t ToPcm16(float v) {
  if (!(v == v)) return 0;  // NaN
  const float clamped = std::clamp(v, -1.0f, 1.0f);
  return static_cast<std::int16_t>(std::lrint(clamped * 32767.0f));
}

struct HeaderCache {
  std::mutex mutex;
  std::unordered_map<std::string, SF_INFO> headers;
};

std::atomic<long> gHeadersRead{0};

// A file whose header gives no length (libsndfile says SF_COUNT_MAX for an Ogg cut short: a
// half-copied file) or one past any track is decoded once to learn how long it really is, up to the
// cap. False when it holds more than the cap, or nothing.
bool SettleLength(SNDFILE* file, SF_INFO& info) {
  // The cap is in frames, not samples: at 48000 Hz, four hours is 14400 * 48000 = 691,200,000
  // frames whatever the channel count.
  const long long cap = static_cast<long long>(AudioClip::kMaxSeconds * info.samplerate);
  if (info.frames > 0 && info.frames <= cap) return true;
  std::vector<std::int16_t> scratch(static_cast<size_t>(4096) * static_cast<size_t>(info.channels));
  // The search for the missing end may have left the reader anywhere.
  sf_seek(file, 0, SEEK_SET);
  long long counted = 0;
  for (;;) {
    const sf_count_t got = sf_readf_short(file, scratch.data(), 4096);
    if (got <= 0) break;
    counted += got;
    // Leaves info.frames at the header's claim, which lets ReadHeader tell a file that is too long
    // from one that decodes to nothing, where the count becomes 0.
    if (counted > cap) return false;
  }
  info.frames = counted;
  return counted > 0;
}

// The header, with its length settled; false with a reason.
bool ReadHeader(const std::string& path, SF_INFO& info, std::string* error) {
  info = SF_INFO{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    // A failed sf_open gives no handle, so libsndfile's reason is fetched with a null one.
    SetError(error, "cannot open audio file '" + path + "': " + sf_strerror(nullptr));
    return false;
  }
  // Rates past any device's, and channel counts we do not play, are refused before any decoding.
  const bool playable = info.samplerate > 0 && info.samplerate <= 768000 && (info.channels == 1 || info.channels == 2);
  const bool settled = playable && SettleLength(file, info);
  sf_close(file);
  // A positive frame count here means the decode ran past the cap. Rates and channel counts that
  // cannot be played skip this branch and still return true, so that Open can refuse them with a
  // message of its own.
  if (playable && !settled && info.frames > 0) {
    SetError(error, "audio file '" + path + "' is longer than " + std::to_string(static_cast<int>(AudioClip::kMaxSeconds / 3600)) +
                        " hours, or its length cannot be read");
    return false;
  }
  if (playable && !settled) info.frames = 0;
  return true;
}

HeaderCache& Headers() {
  static HeaderCache cache;
  return cache;
}

}  // namespace

long AudioClip::headersRead() { return gHeadersRead.load(); }

void AudioClip::PreloadHeaders(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    // Counts attempts, so a file that fails to open is counted too, and again when Open retries
    // it.
    ++gHeadersRead;
    SF_INFO info{};
    // Nothing is cached for a failure, so a later Open reads the file again and produces the error
    // message. The file is read before the lock is taken, which keeps other threads from waiting
    // on disk work.
    if (!ReadHeader(path, info, nullptr)) continue;
    HeaderCache& cache = Headers();
    std::lock_guard lock(cache.mutex);
    cache.headers[path] = info;
  }
}

void AudioClip::ClearPreloadedHeaders() {
  HeaderCache& cache = Headers();
  std::lock_guard lock(cache.mutex);
  cache.headers.clear();
}

std::shared_ptr<AudioClip> AudioClip::Open(const std::string& path, std::string* error) {
  SF_INFO info{};
  bool known = false;
  {
    HeaderCache& cache = Headers();
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.headers.find(path); it != cache.headers.end()) {
      info = it->second;
      known = true;
    }
  }
  // A cached header may still describe an unplayable or empty file, since PreloadHeaders stores
  // whatever ReadHeader accepts; the checks below therefore run for both routes.
  if (!known) {
    ++gHeadersRead;
    if (!ReadHeader(path, info, error)) return nullptr;
  }
  if (info.channels != 1 && info.channels != 2) {
    SetError(error, "audio file '" + path + "' has " + std::to_string(info.channels) +
                        " channels; only mono and stereo can be played");
    return nullptr;
  }
  if (info.samplerate <= 0 || info.samplerate > 768000 || info.frames <= 0) {
    SetError(error, "audio file '" + path + "' holds no samples");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->path_ = path;
  clip->name_ = std::filesystem::path(path).stem().string();
  clip->sampleRate_ = info.samplerate;
  clip->channels_ = info.channels;
  clip->frames_ = info.frames;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, const std::vector<float>& interleaved,
                                                  int channels, int sampleRate, std::string* error) {
  if (channels != 1 && channels != 2) {
    SetError(error,
             "clip '" + name + "': " + std::to_string(channels) + " channels; only 1 or 2 are supported");
    return nullptr;
  }
  if (sampleRate <= 0) {
    SetError(error, "clip '" + name + "': sample rate must be positive");
    return nullptr;
  }
  if (interleaved.empty() || interleaved.size() % static_cast<size_t>(channels) != 0) {
    SetError(error, "clip '" + name + "': the samples are empty or not whole frames");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->sampleRate_ = sampleRate;
  clip->channels_ = channels;
  clip->frames_ = static_cast<long long>(interleaved.size()) / channels;
  clip->data_.resize(interleaved.size());
  std::transform(interleaved.begin(), interleaved.end(), clip->data_.begin(), ToPcm16);
  // Already loaded and without a path: such a clip is never streamed, never reaches a file decode,
  // and keeps its samples through ReleaseSamples.
  clip->loaded_ = true;
  return clip;
}

float AudioClip::length() const { return static_cast<float>(lengthSeconds()); }

double AudioClip::lengthSeconds() const {
  return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0.0;
}

// Defaulted here rather than in the header, where AudioStream is only forward declared and
// unique_ptr could not destroy it.
AudioClip::Primed::Primed() = default;
AudioClip::Primed::~Primed() = default;
AudioClip::Primed::Primed(Primed&&) noexcept = default;
AudioClip::Primed& AudioClip::Primed::operator=(Primed&&) noexcept = default;

std::unique_ptr<AudioClip::Primed> AudioClip::TakePrimed() {
  if (!priming_.valid()) return nullptr;
  // get() blocks until the worker is done and leaves the future invalid, which is what makes the
  // result single-use. It can still be null when the worker could not open the file.
  return priming_.get();
}

void AudioClip::DropPrimed() {
  if (priming_.valid()) priming_.get();
}

void AudioClip::PreloadAsync() {
  if (streamed()) {
    if (priming_.valid()) return;
    const long long frames = std::min<long long>(frames_, std::llround(kPrimeSeconds * sampleRate_));
    // The worker gets copies of all it needs and touches no member of the clip. At 44100 Hz it
    // reads 0.4 * 44100 = 17640 frames, which is 35280 samples in stereo.
    priming_ = std::async(std::launch::async, [path = path_, channels = channels_, frames, whole = frames_] {
      // A failure here is left for the game's thread to find and report when it opens the file. The
      // stream goes on past the primed head, to the clip's whole settled length.
      auto stream = audio::AudioStream::Open(path, channels, nullptr, whole);
      if (!stream) return std::unique_ptr<Primed>();
      auto primed = std::make_unique<Primed>();
      primed->head.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
      const long long got = stream->Read(primed->head.data(), frames);
      // Trimmed to what was really read, so the head ends exactly where the stream goes on.
      primed->head.resize(static_cast<size_t>(got) * static_cast<size_t>(channels));
      primed->stream = std::move(stream);
      return primed;
    });
    return;
  }
  if (loaded_ || failed_ || pending_.valid() || path_.empty()) return;
  // Unlike the read-ahead above, this worker writes the clip's own members, so pending_ must be
  // collected before data_, loaded_ or decodeLog_ is used.
  pending_ = std::async(std::launch::async, [this] { Decode(); });
}

bool AudioClip::EnsureLoaded() {
  if (pending_.valid()) pending_.get();
  // Reached when nothing was preloaded, or after ReleaseSamples; the decode then runs on the
  // calling thread. An earlier failure is not tried again.
  if (!loaded_ && !failed_) Decode();
  // Messages of a decode on the worker thread are written here, on the game's thread.
  for (auto& [level, text] : decodeLog_) Log::Write(level, text);
  decodeLog_.clear();
  return loaded_;
}

void AudioClip::ReleaseSamples() {
  if (path_.empty()) return;
  if (pending_.valid()) pending_.get();
  for (auto& [level, text] : decodeLog_) Log::Write(level, text);
  decodeLog_.clear();
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  std::vector<std::int16_t>().swap(data_);
  loaded_ = false;
}

std::unique_ptr<audio::AudioStream> AudioClip::OpenStream() {
  if (path_.empty()) return nullptr;
  std::string error;
  auto stream = audio::AudioStream::Open(path_, channels_, &error, frames_);
  if (!stream) {
    // Logs the first of a run of failures; a successful open resets the flag, so a later failure
    // is logged again.
    if (!streamFailed_) Log::Error(error);
    streamFailed_ = true;
    return nullptr;
  }
  streamFailed_ = false;
  return stream;
}

void AudioClip::Note(LogLevel level, std::string text) { decodeLog_.emplace_back(level, std::move(text)); }

// May run on a worker or on the caller's thread, so it reports through Note instead of the log.
void AudioClip::Decode() {
  if (loaded_ || failed_) return;
  SF_INFO info{};
  SNDFILE* file = sf_open(path_.c_str(), SFM_READ, &info);
  if (!file) {
    failed_ = true;
    Note(LogLevel::Error, "cannot decode audio file '" + path_ + "': " + sf_strerror(nullptr));
    return;
  }
  // As many frames as the clip settled on when it was opened, never what the header claims now.
  const long long want = std::min<long long>(info.frames, frames_);
  std::vector<std::int16_t> samples(static_cast<size_t>(std::max(want, 0LL)) * static_cast<size_t>(channels_));
  // The buffer is sized for channels_, so a file that now has another layout is not read at all:
  // stereo frames would write twice what a mono buffer holds.
  const sf_count_t got = info.channels == channels_ && want > 0 ? sf_readf_short(file, samples.data(), want) : 0;
  // The error has to be taken before sf_close, which ends the handle it belongs to.
  const int err = sf_error(file);
  const std::string message = err ? sf_strerror(file) : "";
  sf_close(file);
  if (got <= 0 || info.channels != channels_) {
    failed_ = true;
    Note(LogLevel::Error,
         "cannot decode audio file '" + path_ + "'" + (message.empty() ? "" : ": " + message));
    return;
  }
  if (got < want) {
    // A truncated file: keep what decodes rather than refusing the whole track.
    Note(LogLevel::Warning, "audio file '" + path_ + "' ends early: " + std::to_string(got) + " of " +
                                std::to_string(want) + " frames decoded");
    samples.resize(static_cast<size_t>(got) * static_cast<size_t>(channels_));
  }
  // From here the clip's length is what really decoded. If 90 of 100 frames came out, a decode
  // after ReleaseSamples asks for 90 and does not repeat the warning.
  frames_ = got;
  data_ = std::move(samples);
  loaded_ = true;
}

}  // namespace tt
