/*
 * Serves small blocks from per-size free lists, falling back to carving fresh chunks, and sends
 * the rest to the general allocator. Allocate and Free choose the route from the byte count alone,
 * so both must get the same count.
 */
#include "platform/core/block_pool.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace platform::blocks {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested because a preprocessor without __has_feature could not parse this call, even after a
// defined() test.
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr size_t kGrain = 16;
constexpr size_t kClasses = kLargest / kGrain;
constexpr size_t kChunkBytes = 64 * 1024;

// The link lives inside the freed block itself, which the 16-byte minimum leaves room for.
struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  char* next = nullptr;  // the unused rest of the newest chunk
  char* end = nullptr;
};

class Pool {
 public:
  void* Allocate(size_t bytes) {
    SizeClass& c = classes_[ClassOf(bytes)];
    if (FreeBlock* b = c.free) {
      c.free = b->next;
      return b;
    }
    const size_t size = (ClassOf(bytes) + 1) * kGrain;
    if (c.next + size > c.end) {
      c.next = static_cast<char*>(std::aligned_alloc(kGrain, kChunkBytes));
      if (!c.next) throw std::bad_alloc();
      // Rounded down to whole blocks: 40 bytes use 48-byte blocks, so 1365 fit and the last 16
      // bytes stay unused.
      c.end = c.next + kChunkBytes / size * size;
      chunks_.push_back(c.next);
    }
    void* block = c.next;
    c.next += size;
    return block;
  }

  void Free(void* block, size_t bytes) noexcept {
    SizeClass& c = classes_[ClassOf(bytes)];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = c.free;
    c.free = b;
  }

  [[nodiscard]] size_t chunkCount() const { return chunks_.size(); }

 private:
  // Sizes 1 to 16 give class 0, 17 gives 1 and 1024 gives 63, the last; zero counts as one byte.
  static size_t ClassOf(size_t bytes) { return (std::max<size_t>(bytes, 1) - 1) / kGrain; }

  SizeClass classes_[kClasses];
  std::vector<char*> chunks_;  // kept for the life of the program
};

// Never destroyed: blocks are freed by static destructors that may run after any other.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

}  // namespace

void* Allocate(size_t bytes) {
  if (!kPooled || bytes > kLargest) return ::operator new(bytes);
  return ThePool().Allocate(bytes);
}

void Free(void* block, size_t bytes) noexcept {
  if (!block) return;
  if (!kPooled || bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  ThePool().Free(block, bytes);
}

bool pooled() {
  return kPooled;
}

size_t chunkCount() {
  return ThePool().chunkCount();
}

}  // namespace platform::blocks
