#include "engine/core/WorkerThread.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tt {

void LimitAllocatorPools() {
#if defined(__GLIBC__)
  if (!std::getenv("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, 4);
  // Pictures and their rasters come and go in blocks of megabytes. Left to itself the allocator
  // raises its threshold for mapping a block of its own after the first such block is freed, and
  // from then on carves them from the heap, where the holes a level's pictures leave keep the
  // resident memory up: the window's grew at each new level of a story. A fixed threshold keeps
  // every large block mapped on its own, returned whole when freed.
  if (!std::getenv("MALLOC_MMAP_THRESHOLD_")) mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace tt
