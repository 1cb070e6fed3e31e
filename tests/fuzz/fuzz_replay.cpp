// The replay reader on arbitrary bytes. Besides not crashing, hanging or allocating without bound,
// whatever it accepts must survive a write and a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/host/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tt::Replay first;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!tt::ReplayFromJson(text, "fuzz", &first, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::string written = tt::ReplayToJson(first);
  tt::Replay second;
  if (!tt::ReplayFromJson(written, "fuzz", &second, &error)) std::abort();
  if (tt::ReplayToJson(second) != written) std::abort();
  return 0;
}
