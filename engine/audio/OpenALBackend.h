#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/LatencyTracker.h"

namespace tt::audio {

class OpenALVoice;
struct OpenALApi;

// The mixing period and count to ask the device for: the settings' own where real-time threads are
// allowed, else the ordinary-priority ones where those hold more. {0, 0}: OpenAL's own choice.
struct PeriodWish {
  int frames = 0, periods = 0;
  bool operator==(const PeriodWish&) const = default;
};
PeriodWish PeriodsToAsk(const AudioSettings& settings, bool realTimeAllowed);
// Whether this process may run a thread at a real-time priority (tried on a thread of its own).
bool RealTimeThreadsAllowed();

// OpenAL Soft, either on an output device (it mixes on its own thread; positions are read against
// a steady clock) or on its loopback device (ALC_SOFT_loopback), which mixes only when Advance asks,
// in whole blocks, so positions step exactly as a device's would and the output can be inspected.
class OpenALBackend final : public Backend {
 public:
  using RenderTap = AudioSystem::RenderTap;

  // Null with a reason in *error when the device cannot be opened.
  static std::unique_ptr<OpenALBackend> OpenDevice(const AudioSettings& settings, std::string* error);
  static std::unique_ptr<OpenALBackend> OpenLoopback(const AudioSettings& settings, std::string* error);
  ~OpenALBackend() override;

  AudioBackendKind kind() const override { return kind_; }
  double Clock() const override;
  double MixClock() const override;
  double OutputLatency() const override { return latency_; }
  double HeardClock() const override;
  double ReportInterval() const override { return reportInterval_; }
  void Advance(double dt) override;
  std::unique_ptr<Voice> CreateVoice() override;

  void SetRenderTap(RenderTap tap) { tap_ = std::move(tap); }
  // Whole-clip buffers held (for tests and measurements).
  size_t buffersHeld() const { return buffers_.size(); }
  bool hasEfx() const;
  // The device's mixing period and sample rate (frames, Hz) as it gave them.
  int periodFrames() const { return periodFrames_; }
  int sampleRate() const { return sampleRate_; }

 private:
  friend class OpenALVoice;
  OpenALBackend();
  bool CreateContext(const int* attributes, std::string* error);
  unsigned AcquireBuffer(const std::shared_ptr<AudioClip>& clip);
  void ServiceStreams();
  void ReleaseBuffer(const AudioClip* clip);
  // A buffer of silence in the given format and rate that scheduled voices play ahead of their clip;
  // `frames` is its length. One per format, made on first use.
  unsigned SilenceBuffer(int format, int rate, long long* frames);
  void ReadLatency();

  // A whole clip's buffer stays while the clip lives, voice or none: effects are played again and
  // again, and decoding them anew each time would cost the game's thread more than they weigh.
  struct BufferEntry {
    unsigned buffer = 0;
    int users = 0;
    std::weak_ptr<const AudioClip> clip;
  };
  void PurgeBuffers();  // drops the buffers of clips that no longer exist

  AudioBackendKind kind_ = AudioBackendKind::Device;
  std::unique_ptr<OpenALApi> api_;
  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  int sampleRate_ = 48000, blockFrames_ = 1024;
  double reportInterval_ = 0.05;
  int periodFrames_ = 0;
  double latency_ = 0.0;  // seconds from mixing to hearing: tracked on a device, fixed on the loopback
  // A device's reading of its clock and latency together, once a frame: what was heard then, on the
  // mixing clock, and when (on Clock).
  double heardAt_ = 0.0, heardRead_ = 0.0;
  bool heardKnown_ = false;
  LatencyTracker tracker_;
  LatencyHistogram rawLatency_, trackedLatency_;  // while playing, for the log at the end
  bool latencyLogged_ = false;
  double latencyLow_ = 1e9, latencyHigh_ = 0.0;
  struct Silence {
    int format = 0, rate = 0;
    unsigned buffer = 0;
    long long frames = 0;
  };
  std::vector<Silence> silence_;
  std::chrono::steady_clock::time_point epoch_;
  double clock_ = 0.0;       // loopback: frame time fed so far
  double owedFrames_ = 0.0;  // loopback: frames of clock time not yet rendered
  long long blocks_ = 0;     // loopback: blocks rendered
  std::vector<float> renderBuffer_;
  RenderTap tap_;
  std::unordered_map<const AudioClip*, BufferEntry> buffers_;
  std::vector<OpenALVoice*> voices_;
  unsigned advances_ = 0;
};

}  // namespace tt::audio
