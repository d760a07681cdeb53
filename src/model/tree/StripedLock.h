#pragma once
// A fixed pool of mutexes shared by the many small objects of the program tree (data
// fields, listener lists, state holders), chosen by the object's address. A stripe guards
// only a few words of leaf data: nothing calls out, and no code holds two stripes at once,
// so stripes cannot deadlock with each other or with the tree's own locks.
#include <mutex>

namespace zvk::detail {

std::mutex& stripeFor(const void* object);

}  // namespace zvk::detail
