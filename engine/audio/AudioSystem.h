#pragma once
#include <string>

namespace tt {

enum class AudioBackendKind {
  Device,     // OpenAL Soft on the default output device
  Loopback,   // OpenAL Soft's loopback device: the real mixer, rendered only when the frame clock asks
  Simulated,  // no OpenAL at all: playback time advances by dt * pitch in device-sized blocks
};

struct AudioSettings {
  AudioBackendKind kind = AudioBackendKind::Device;
  int sampleRate = 48000;
  // Size of the blocks in which the back end reports playback positions (frames). 0 reports
  // continuously (Simulated only).
  int blockFrames = 1024;
};

// The process-wide audio back end. Hosts initialise it before building the first scene and call
// Update once per frame after drawing.
class AudioSystem {
 public:
  // Opens the requested back end. For Device, when no output device can be opened, falls back to a
  // loopback device that renders in silence and says so once on stderr; returns the kind in use.
  static AudioBackendKind Init(const AudioSettings& settings);
  static void Shutdown();
  static bool initialized();
  static AudioBackendKind kind();
  static const AudioSettings& settings();

  // Per-frame work: streams, position reports; Loopback and Simulated advance by dt of audio.
  static void Update(float dt);
};

}  // namespace tt
