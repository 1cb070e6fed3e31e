/*
 * On glibc, caps the allocator's arenas at four unless MALLOC_ARENA_MAX is set.
 */
#include "engine/core/WorkerThread.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tt {

void LimitAllocatorPools() {
#if defined(__GLIBC__)
  if (!std::getenv("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, 4);
#endif
}

}  // namespace tt
