#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace tt {
namespace audio {
class AudioStream;
}

// A sound file. Opening reads only the header (length, rate, channels); nothing is decoded until a
// voice plays it, so a catalogue of many tracks costs nothing until one is played. Long files
// (music) are streamed: each playing voice reads them a piece at a time and the clip itself never
// holds their samples. Short files (effects) are decoded whole when first played.
class AudioClip {
 public:
  // Null with a message in *error (naming the file) when the file is missing, not a sound file, or
  // has a layout we cannot play (only mono and stereo are).
  static std::shared_ptr<AudioClip> Open(const std::string& path, std::string* error = nullptr);
  // Reads the headers of these files ahead, on the calling thread (a worker while a window opens),
  // so that a later Open of one of them does not touch the file: opening an Ogg Vorbis file sets up
  // its codebooks, about half a millisecond of the main thread each. A file that does not open is
  // left for Open to report.
  static void PreloadHeaders(const std::vector<std::string>& paths);
  static void ClearPreloadedHeaders();
  // Sound files opened for their header so far, on any thread (tests and benchmarks).
  static long headersRead();
  // A clip made from samples in memory (tests, generated sounds); interleaved float, -1..1 (louder
  // samples are clipped). Null with a message in *error for an empty buffer, a channel count other
  // than 1 or 2, a buffer that is not whole frames, or a rate that is not positive.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, const std::vector<float>& interleaved,
                                                int channels, int sampleRate, std::string* error = nullptr);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }  // empty for clips made in memory
  float length() const;                              // seconds
  double lengthSeconds() const;                      // the same without float rounding
  int frequency() const { return sampleRate_; }
  int channels() const { return channels_; }
  long long samples() const { return frames_; }  // frames per channel

  // Files at least this long are streamed rather than decoded whole.
  static constexpr double kStreamFromSeconds = 4.0;
  // Longer than any track or mix a player brings; a file past it, or one whose length cannot be
  // learnt, is refused when opened.
  static constexpr double kMaxSeconds = 4.0 * 3600.0;
  bool streamed() const { return !path_.empty() && lengthSeconds() >= kStreamFromSeconds; }
  // A new reader of the file at its start; null (the failure logged once per clip) when the file no
  // longer opens.
  std::unique_ptr<audio::AudioStream> OpenStream();

  // The start of a streamed clip, read ahead: a reader already past the first frames, and those
  // frames decoded.
  struct Primed {
    std::unique_ptr<audio::AudioStream> stream;
    std::vector<std::int16_t> head;  // interleaved, stream->position() frames
    Primed();
    ~Primed();
    Primed(Primed&&) noexcept;
    Primed& operator=(Primed&&) noexcept;
  };
  // How much of a streamed clip PreloadAsync reads ahead: what a voice queues before it starts.
  static constexpr double kPrimeSeconds = 0.4;
  // The read-ahead start when PreloadAsync made one (waiting for it if it still runs); null otherwise.
  // Taken once: a second call gives null until the next PreloadAsync.
  std::unique_ptr<Primed> TakePrimed();
  // Frees a read-ahead start that will not be played after all.
  void DropPrimed();

  // Decodes the whole file on first call; false (and a logged error naming the file) if decoding
  // fails. Call it ahead of the first play to move the decoding cost away from that moment.
  bool EnsureLoaded();
  // Starts decoding on a worker thread and returns at once; EnsureLoaded (and so the first play)
  // waits for it. A streamed clip is never decoded whole: for it the worker opens a reader and reads
  // its first kPrimeSeconds (see TakePrimed), so the first play neither opens the file nor decodes
  // on the game's thread.
  void PreloadAsync();
  // Drops the decoded samples of a clip that can decode them again from its file (the device has
  // its own copy once a buffer is filled); clips made in memory keep theirs.
  void ReleaseSamples();
  bool isLoaded() const { return !pending_.valid() && loaded_; }
  // Interleaved 16-bit samples: what the mixer takes anyway, at half the memory of floats (a
  // three-minute stereo track is 32 MB as 16-bit, 64 MB as float).
  const std::vector<std::int16_t>& data() const { return data_; }

 private:
  std::string name_, path_;
  int sampleRate_ = 0, channels_ = 0;
  long long frames_ = 0;
  bool loaded_ = false;
  bool failed_ = false;        // a decode already failed: do not retry and log again on every play
  bool streamFailed_ = false;  // the same for opening a reader
  std::vector<std::int16_t> data_;
  std::future<void> pending_;  // a decode running on a worker thread; only this thread touches it
  std::future<std::unique_ptr<Primed>> priming_;  // the same for a streamed clip's read-ahead

  void Decode();
  void Note(LogLevel level, std::string text);
  std::vector<std::pair<LogLevel, std::string>> decodeLog_;
};

}  // namespace tt
