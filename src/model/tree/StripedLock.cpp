/*
 * Maps an address to one of 128 static mutexes, so an object gets the same one on every call.
 */
#include "model/tree/StripedLock.h"

#include <array>
#include <cstdint>

namespace zvk::detail {

std::mutex& stripeFor(const void* object) {
  static std::array<std::mutex, 128> stripes;
  auto key = reinterpret_cast<std::uintptr_t>(object);
  // Folds higher address bits down, because aligned objects differ little in their lowest bits.
  key ^= key >> 7;
  key ^= key >> 13;
  return stripes[(key >> 4) % stripes.size()];
}

}  // namespace zvk::detail
