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

// Loading and rasterising run on many short-lived threads (the content, the pictures, the bands of
// a large picture), and the allocator gives each thread that allocates at the same time a pool of
// its own, which keeps its pages after the thread is gone. A few pools serve those threads as well
// and keep the game's resident memory down. Large blocks are always mapped on their own, so what a
// level frees goes back whole. Best called before the first worker starts; a limit the user set in
// the environment stands.
void LimitAllocatorPools();

}  // namespace tt
