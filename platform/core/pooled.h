#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/block_pool.h"

namespace platform {

// An allocator for the block pool: the small lists each object keeps (its children, its
// components) grow and go with the object, clear of the general allocator.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>& /*other*/) {}
  [[nodiscard]] T* allocate(size_t n) { return static_cast<T*>(blocks::Allocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { blocks::Free(p, n * sizeof(T)); }
  friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};

template <class T>
using PooledVector = std::vector<T, PoolAllocator<T>>;

}  // namespace platform
