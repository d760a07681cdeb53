#pragma once
// A hint to the processor to bring memory into its cache ahead of a read: a walk over
// nodes that lie apart on the heap asks for the next ones while it works on one.

namespace zvk {

inline void prefetch(const void* at) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(at);
#else
  (void)at;
#endif
}

}  // namespace zvk
