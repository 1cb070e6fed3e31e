#pragma once
#include <memory>
#include <string>
#include <vector>

namespace tt {

// A sound file. Opening reads only the header (length, rate, channels); the samples are decoded on
// first use, so a catalogue of many tracks costs nothing until one is played.
class AudioClip {
 public:
  // Null with a message in *error (naming the file) when the file is missing or not a sound file.
  static std::shared_ptr<AudioClip> Open(const std::string& path, std::string* error = nullptr);
  // A clip made from samples in memory (tests, generated sounds); interleaved float, -1..1.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                int sampleRate);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  float length() const;  // seconds
  int frequency() const { return sampleRate_; }
  int channels() const { return channels_; }
  long long samples() const { return frames_; }  // frames per channel

  // Decodes the whole file on first call; false (and a logged error) if decoding fails.
  bool EnsureLoaded();
  bool isLoaded() const { return loaded_; }
  const std::vector<float>& data() const { return data_; }  // interleaved

 private:
  std::string name_, path_;
  int sampleRate_ = 0, channels_ = 0;
  long long frames_ = 0;
  bool loaded_ = false;
  std::vector<float> data_;
};

}  // namespace tt
