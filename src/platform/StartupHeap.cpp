#include "platform/StartupHeap.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>
#endif

namespace zvk::platform {

#if defined(__linux__) && defined(__GLIBC__)

void prepareStartupHeap(std::size_t warmBytes) {
  constexpr std::uintptr_t kLargePage = 2u << 20;
  // Address space the heap grows by when it must grow: reserved, not used, until touched.
  constexpr int kStep = 256 << 20;
  constexpr int kBigBlock = 32 << 20;  // the allocator's own ceiling for its heap
  // One heap for every thread: the threads that read a file at start-up then take their
  // memory from the pages marked below rather than from heaps of their own, grown a page
  // at a time.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, kBigBlock);
  mallopt(M_TOP_PAD, kStep);
  // What is freed stays in the heap for the next use rather than going back at once.
  mallopt(M_TRIM_THRESHOLD, 2 * kStep);
  // One allocation larger than the free room grows the heap by a whole step now.
  const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (void* grow = std::malloc(8u << 20)) std::free(grow);
  const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // Only the part the step added, in whole large pages; nothing when the heap could not
  // grow in place (the allocator then maps memory elsewhere, as it always may).
  const std::uintptr_t begin = (before + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = after & ~(kLargePage - 1);
  if (after > before && end > begin)
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  // Below the big-block ceiling, so the block comes from the heap and, freed, stays there.
  const std::size_t warm = std::min<std::size_t>(warmBytes, kBigBlock - (1u << 20));
  if (warm == 0) return;
  std::thread([warm] {
    auto* block = static_cast<volatile unsigned char*>(std::malloc(warm));
    if (!block) return;
    const long page = sysconf(_SC_PAGESIZE);
    for (std::size_t at = 0; at < warm; at += static_cast<std::size_t>(page > 0 ? page : 4096)) block[at] = 0;
    std::free(const_cast<unsigned char*>(block));
  }).detach();
}

#else

void prepareStartupHeap(std::size_t) {}

#endif

}  // namespace zvk::platform
