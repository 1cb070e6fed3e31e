// The reader of the latency offsets and key bindings in the settings file (and in replays) on
// arbitrary bytes. Besides not crashing, whatever it accepts must hold no two actions on one key and
// offsets in range, and must read back the same after being written.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/settings/InputSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tt::game::InputSettings;
  using tt::game::KeyAction;
  const std::string text(reinterpret_cast<const char*>(data), size);
  InputSettings first;
  std::string problem;
  if (!InputSettings::Parse(text, first, &problem)) {
    if (problem.empty()) std::abort();
    return 0;
  }
  if (first.audioOffsetMs < InputSettings::kMinOffsetMs || first.audioOffsetMs > InputSettings::kMaxOffsetMs ||
      first.visualOffsetMs < InputSettings::kMinOffsetMs || first.visualOffsetMs > InputSettings::kMaxOffsetMs)
    std::abort();
  for (std::size_t a = 0; a < tt::game::kKeyActionCount; ++a)
    for (std::size_t b = a + 1; b < tt::game::kKeyActionCount; ++b)
      if (first.keys.KeyFor(static_cast<KeyAction>(a)) == first.keys.KeyFor(static_cast<KeyAction>(b))) std::abort();
  InputSettings second;
  if (!InputSettings::Parse(first.ToJson(), second, &problem)) std::abort();
  if (second.ToJson() != first.ToJson()) std::abort();
  return 0;
}
