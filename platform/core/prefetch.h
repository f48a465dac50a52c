#pragma once
#include <cstddef>

namespace platform {

// Asks the processor to bring memory toward its caches ahead of a read (or a write): for
// passes over things scattered through memory as large as the scene, where each would
// otherwise wait on its own. Every cache line of `bytes` from `p`; it never faults.
template <bool kWrite = false>
inline void Prefetch(const void* p, size_t bytes = 1) {
  constexpr size_t kLine = 64;
  const char* from = static_cast<const char*>(p);
  for (size_t at = 0; at < bytes; at += kLine) __builtin_prefetch(from + at, kWrite, 3);
  __builtin_prefetch(from + bytes - 1, kWrite, 3);
}

inline void PrefetchForRead(const void* p, size_t bytes = 1) {
  Prefetch<false>(p, bytes);
}
inline void PrefetchForWrite(const void* p, size_t bytes = 1) {
  Prefetch<true>(p, bytes);
}

}  // namespace platform
