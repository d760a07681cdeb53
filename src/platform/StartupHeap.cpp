#include "platform/StartupHeap.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zvk::platform {

#if defined(__linux__) && defined(__GLIBC__)

void prepareStartupHeap() {
  // Address space a heap grows by when it must grow: reserved, not used, until touched.
  constexpr int kStep = 256 << 20;
  constexpr int kBigBlock = 32 << 20;  // the allocator's own ceiling for its heap
  mallopt(M_MMAP_THRESHOLD, kBigBlock);
  mallopt(M_TOP_PAD, kStep);
  // What is freed stays in the heap for the next use rather than going back at once.
  mallopt(M_TRIM_THRESHOLD, 2 * kStep);
}

#else

void prepareStartupHeap() {}

#endif

}  // namespace zvk::platform
