#pragma once
#include <SDL.h>

namespace tt {

// SDL keeps per-thread state (the text of its last error, set by any failed load) for every thread
// that calls it, and frees it only when asked. A worker thread that may call SDL holds one of these
// for its whole run, so a finished worker leaves nothing behind.
struct SdlThreadState {
  SdlThreadState() = default;
  SdlThreadState(const SdlThreadState&) = delete;
  SdlThreadState& operator=(const SdlThreadState&) = delete;
  ~SdlThreadState() { SDL_TLSCleanup(); }
};

}  // namespace tt
