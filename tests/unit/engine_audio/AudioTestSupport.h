/*
 * Supplies the audio tests with sine waves, as sample buffers, clips or files written through
 * libsndfile, and with a fixture that runs the audio system around a small scene. AudioFixture
 * starts the back end, adds a source to an object and activates the scene; tests then call Step to
 * move audio time and leave the shutdown to its destructor. AudioSystem is reached through static
 * calls, so fixtures should not overlap.
 */
#pragma once
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSourceImpl.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace tt::testing_audio {

inline constexpr double kPi = 3.14159265358979323846;

// Returns interleaved samples with the same value in each channel. A partial last frame is cut
// off: 1.5 s at 44100 Hz gives 66150 frames, or 132300 floats in stereo.
inline std::vector<float> Sine(double hz, double seconds, int rate, int channels, float amplitude = 0.5f) {
  const auto frames = static_cast<size_t>(seconds * rate);
  std::vector<float> s(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    const float v = amplitude * static_cast<float>(std::sin(2.0 * kPi * hz * static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) s[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
  }
  return s;
}

inline std::shared_ptr<AudioClip> SineClip(double hz, double seconds, int rate = 48000, int channels = 1) {
  return AudioClip::FromSamples("sine", Sine(hz, seconds, rate, channels), channels, rate);
}

// A scratch folder per test program run, removed at exit.
inline std::filesystem::path ScratchDir() {
  struct Dir {
    // The process id keeps test programs that run at the same time out of each other's files.
    Dir() : path(std::filesystem::temp_directory_path() / ("tt_audio_" + std::to_string(::getpid()))) {
      std::filesystem::create_directories(path);
    }
    ~Dir() {
      // The overload with an error code does not throw on a failed removal, which in a destructor
      // would end the program.
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
  };
  static const Dir dir;
  return dir.path;
}

// Writes samples with libsndfile; `format` e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16.
inline std::string WriteSound(const std::string& name, int format, const std::vector<float>& samples,
                              int channels, int rate) {
  const std::string path = (ScratchDir() / name).string();
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
  // ASSERT_NE would not compile here, as it returns without a value, so the early exit is written
  // out.
  if (!f) return path;
  // This call counts frames, not floats, hence the division by the channel count.
  sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)));
  // Closing completes the file; it must happen before a test opens the path.
  sf_close(f);
  return path;
}

// A live scene holding one object with an AudioSource, plus the audio back end under test.
class AudioFixture {
 public:
  explicit AudioFixture(AudioSettings settings) {
    // Keeps the kind that Init returns, which can differ from the one requested.
    kind_ = AudioSystem::Init(settings);
    object_ = scene_.CreateGameObject("Speaker");
    source = object_->AddComponent<AudioSource>();
    scene_.Activate();
  }
  // Runs before the members are destroyed, so the scene and its source still exist while the audio
  // system shuts down.
  ~AudioFixture() { AudioSystem::Shutdown(); }

  AudioBackendKind kind() const { return kind_; }
  GameObject* object() { return object_; }

  // One frame's worth of audio, as the host does after drawing.
  void Step(float dt = 1.0f / 60.0f, int frames = 1) {
    for (int i = 0; i < frames; ++i) AudioSystem::Update(dt);
  }

  AudioSource* source = nullptr;

 private:
  AudioBackendKind kind_;
  Scene scene_{"audio test", 99};
  GameObject* object_ = nullptr;
};

inline AudioSettings Simulated(int blockFrames = 1024, int rate = 48000) {
  AudioSettings s;
  s.kind = AudioBackendKind::Simulated;
  s.blockFrames = blockFrames;
  s.sampleRate = rate;
  return s;
}

inline AudioSettings Loopback(int blockFrames = 1024, int rate = 48000) {
  AudioSettings s = Simulated(blockFrames, rate);
  s.kind = AudioBackendKind::Loopback;
  return s;
}

}  // namespace tt::testing_audio
