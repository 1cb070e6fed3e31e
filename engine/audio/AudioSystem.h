#pragma once
#include <functional>
#include <memory>
#include <string>

namespace tt {

class AudioClip;

enum class AudioBackendKind {
  Device,     // OpenAL Soft on the default output device
  Loopback,   // OpenAL Soft's loopback device: the real mixer, rendered only when the frame clock asks
  Simulated,  // no OpenAL at all: playback time advances by dt * pitch in device-sized blocks
};

struct AudioSettings {
  AudioBackendKind kind = AudioBackendKind::Device;
  int sampleRate = 48000;
  // Size of the blocks in which the back end reports playback positions (frames). 0 reports
  // continuously (Simulated only; the OpenAL kinds take 1024 then).
  int blockFrames = 1024;
  // Output device to open for Device; empty for the system's default.
  std::string deviceName;
  // Device: the mixing period to ask OpenAL for (frames at the device's rate) and how many of them
  // the output buffer holds; 0 leaves OpenAL's own choice (about 70 ms on Pulse). 256 x 5 holds
  // about 27 ms on Pulse at 48 kHz; it runs without underruns here only with the mixer and the sound
  // server's client thread at real-time priority, which the back end asks for alongside. A
  // configuration named by ALSOFT_CONF stands over these. The device may give more; --log says what
  // it gave.
  int periodFrames = 256;
  int periods = 5;
  // Where the system allows no real-time thread (a desktop user without the rtprio right), a buffer
  // that short runs dry under load: the device is asked for these instead (about 43 ms on Pulse,
  // which ran without underruns at ordinary priority here).
  int ordinaryPriorityPeriodFrames = 512;
  int ordinaryPriorityPeriods = 4;
  // Loopback: the output latency it reports, as if its blocks went through a sound card's buffer, so
  // that headless tests exercise what a device's latency asks of the game's scheduling.
  double loopbackLatency = 0.0;
};

// The process-wide audio back end. Hosts initialise it before building the first scene and call
// Update once per frame after drawing.
class AudioSystem {
 public:
  // Opens the requested back end (an already open one is shut down first). For Device, when no
  // output device can be opened, falls back to a loopback device that renders in silence and says
  // so in one line on stderr; returns the kind in use.
  static AudioBackendKind Init(const AudioSettings& settings);
  static void Shutdown();
  static bool initialized();
  static AudioBackendKind kind();
  static const AudioSettings& settings();  // as in use (kind after any fallback)

  // Per-frame work: pushes volume, pitch, mixer levels and filters to the voices, lets Loopback and
  // Simulated play `dt` seconds of audio, then reads every playing source's position. Allocates
  // nothing once every source has played once.
  static void Update(float dt);

  // A clip is about to be played: back ends that mix real samples start decoding a short clip in
  // the background (the simulated one never needs the samples; long clips are streamed and need
  // no decoding ahead).
  static void Preload(const std::shared_ptr<AudioClip>& clip);

  // Seconds on the clock that playback times run on (the frame time fed to Update for Loopback and
  // Simulated, a steady clock for Device); 0 before Init.
  static double clock();

  // The mixing clock, seconds (Unity's dspTime): what AudioSource::PlayScheduled is timed on. A sound
  // scheduled at t is mixed at t and heard outputLatency() later, in step with every other source.
  static double dspTime();
  // Seconds from mixing to hearing, as the device reports it now (it may change while playing).
  static double outputLatency();

  // Calls off every PlayScheduled start the mixer has not reached yet (those sources stop), for a
  // timeline that ends before its cued sounds come: a run paused or restarted. Sounds already begun
  // play on. Returns how many were called off.
  static int CancelScheduled();

  // Loopback only: sees every rendered block (interleaved stereo float, `frames` frames), for tests
  // and off-line capture. An empty function removes it.
  using RenderTap = std::function<void(const float* interleaved, int frames, int channels)>;
  static void SetRenderTap(RenderTap tap);
};

}  // namespace tt
