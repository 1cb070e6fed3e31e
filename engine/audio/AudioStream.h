#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace tt::audio {

// A sound file read a piece at a time, for music that is played through a short queue of buffers
// instead of being decoded whole. Each playing voice has its own reader, so two voices on one file
// never share a decoder; a reader may be made on one thread and then handed to another.
class AudioStream {
 public:
  // Null with a message in *error (naming the file) when the file cannot be opened or its layout
  // is not the expected one (a file replaced since its header was read).
  // `knownFrames`: the length the clip settled on, which caps the header's (-1: the header's).
  static std::unique_ptr<AudioStream> Open(const std::string& path, int channels, std::string* error,
                                           long long knownFrames = -1);
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  // Up to `frames` frames of interleaved 16-bit samples; fewer only at the end of the file (or
  // where it is cut short, which `failed()` then tells). Allocates nothing.
  long long Read(std::int16_t* out, long long frames);
  // Moves to `frame` (clamped to the file); false if the decoder cannot seek there.
  bool Seek(long long frame);
  long long position() const { return position_; }
  long long frames() const { return frames_; }
  int channels() const { return channels_; }
  bool failed() const { return failed_; }
  const std::string& path() const { return path_; }
  // Readers alive in the process: what holds a decoder (and so memory) right now.
  static int live();

 private:
  AudioStream() = default;
  void* file_ = nullptr;  // SNDFILE*
  std::string path_;
  long long frames_ = 0, position_ = 0;
  int channels_ = 0;
  bool failed_ = false;
};

}  // namespace tt::audio
