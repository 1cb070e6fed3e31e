/*
 * Reads a sound file piece by piece through libsndfile, tracking the frame position itself. Open
 * checks the file before a reader exists, and Read and Seek share `position_` and `failed_`: a
 * short read sets the failure, a successful seek clears it.
 */
#include "engine/audio/AudioStream.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>

namespace tt::audio {

namespace {
SNDFILE* File(void* p) { return static_cast<SNDFILE*>(p); }
std::atomic<int> g_live{0};
}  // namespace

int AudioStream::live() { return g_live.load(); }

std::unique_ptr<AudioStream> AudioStream::Open(const std::string& path, int channels, std::string* error,
                                               long long knownFrames) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    // With no handle to ask, sf_strerror(nullptr) gives the reason the last open failed.
    if (error) *error = "cannot decode audio file '" + path + "': " + sf_strerror(nullptr);
    return nullptr;
  }
  if (info.channels != channels || info.frames <= 0) {
    sf_close(file);
    if (error) *error = "cannot decode audio file '" + path + "': it changed since it was opened";
    return nullptr;
  }
  std::unique_ptr<AudioStream> s(new AudioStream());
  s->file_ = file;
  s->path_ = path;
  // The clip's settled length stands where the header gives none (an Ogg cut short says SF_COUNT_MAX).
  s->frames_ = knownFrames > 0 ? std::min<long long>(info.frames, knownFrames) : info.frames;
  s->channels_ = info.channels;
  // Counted once the reader owns its file; the destructor takes one off under the same condition.
  ++g_live;
  return s;
}

AudioStream::~AudioStream() {
  if (file_) {
    sf_close(File(file_));
    --g_live;
  }
}

long long AudioStream::Read(std::int16_t* out, long long frames) {
  if (frames <= 0 || failed_) return 0;
  const sf_count_t got = sf_readf_short(File(file_), out, frames);
  if (got < 0) {
    failed_ = true;
    return 0;
  }
  // At frame 9000 of 10000, a request for 1024 that yields 1000 is the normal end; one that yields
  // 600 stops at 9600 and marks the reader failed.
  if (got < frames && position_ + got < frames_) failed_ = true;  // cut short: the header promised more
  position_ += got;
  return got;
}

bool AudioStream::Seek(long long frame) {
  frame = std::clamp(frame, 0LL, frames_);
  // A failed reader seeks even to the frame it is already on, because only a completed seek lets
  // Read work again.
  if (frame == position_ && !failed_) return true;
  const sf_count_t at = sf_seek(File(file_), frame, SEEK_SET);
  if (at < 0) return false;
  position_ = at;
  failed_ = false;
  return true;
}

}  // namespace tt::audio
