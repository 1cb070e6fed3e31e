#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/Host.h"

namespace tt {

// A recorded run: what the command line chose, the step of every frame and every input with the
// frame it arrived in. Played back through the same hosts, it gives the same run.
struct Replay {
  std::string gameVersion;  // the build that recorded it; another build's replay is refused
  uint64_t seed = 0;
  std::string track, mode, level;  // ids; empty: the defaults
  std::string platform = "mobile";
  bool autoplay = false;
  int width = 540, height = 960;      // screen size in pixels (touch positions are in these)
  std::vector<float> frameSteps;      // seconds, one per frame
  std::vector<ScriptedInput> inputs;  // in frame order
  // The player's own settings that change how inputs are judged (the game's latency offsets and key
  // bindings), as a JSON object the game writes and reads; empty when the recording holds none.
  std::string playerSettings;
  // What the recorded run came to (the game's report, a JSON object), for a replay to be checked
  // against; empty when the recording holds none (made before recordings kept it).
  std::string result;
  // Read from a file: whether it carried a checksum of its content, and whether that matched. A file
  // that was edited or damaged after it was written no longer matches.
  bool hasChecksum = false;
  bool checksumMatches = false;
};

// The checksum a recording carries: FNV-1a (64 bits, in hex) of the recording's JSON text with the
// "checksum" member left out, as the JSON library writes it (members in name order).
std::string ReplayChecksum(const std::string& jsonWithoutChecksum);

// Upper bounds that keep a hostile file from taking the machine: a day of frames at 240 Hz, and far
// more inputs than any hand can press.
inline constexpr size_t kMaxReplayBytes = 256u << 20;
inline constexpr size_t kMaxReplayFrames = 24u * 3600u * 240u;
inline constexpr size_t kMaxReplayInputs = 4u << 20;

std::string ReplayToJson(const Replay& replay);
// Parses and checks a replay; false with a message naming the problem (and nothing thrown) when the
// text is not one, comes from another format or build, or holds a value out of range.
bool ReplayFromJson(std::string_view text, const std::string& gameVersion, Replay* out, std::string* error);
bool LoadReplayFile(const std::string& path, const std::string& gameVersion, Replay* out, std::string* error);
bool SaveReplayFile(const std::string& path, const Replay& replay, std::string* error);

// Writes down the input of each frame as the game sees it, whichever host fed it: keys, pad buttons
// and touch 0 (the mouse on the desktop), as edges. Call Sample once per frame after the input is
// sampled and before the frame runs; Finish after the last frame.
class ReplayRecorder {
 public:
  void Sample();
  void Finish();
  Replay replay;

 private:
  long frames_ = 0;
  std::array<bool, static_cast<size_t>(GamepadButton::Count)> heldButtons_{};
  std::array<bool, static_cast<size_t>(KeyCode::Count)> heldKeys_{};
  bool touchUpSent_ = false;
};

}  // namespace tt
