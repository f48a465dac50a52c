#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Asks the processor to bring memory toward its caches ahead of a read (or a write): for
// passes over things scattered through memory as large as the scene, where each would
// otherwise wait on its own. Every cache line of `bytes` from `p`. A prefetch never faults, so
// the bytes may run past the end of what `p` points to (a guess at a size).
template <bool kWrite = false>
inline void Prefetch(const void* p, size_t bytes = 1) {
  constexpr uintptr_t kLine = 64;
  if (bytes == 0) return;
  // Addresses as numbers: they may leave the block `p` is in.
  const auto from = reinterpret_cast<uintptr_t>(p);
  const uintptr_t last = from + bytes - 1;
  for (uintptr_t at = from & ~(kLine - 1); at <= last; at += kLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(at), kWrite, 3);
  }
}

inline void PrefetchForRead(const void* p, size_t bytes = 1) {
  Prefetch<false>(p, bytes);
}
inline void PrefetchForWrite(const void* p, size_t bytes = 1) {
  Prefetch<true>(p, bytes);
}

}  // namespace platform
