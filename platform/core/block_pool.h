#pragma once
#include <cstddef>

namespace platform::blocks {

// Memory for the engine's many small blocks that live as long as a scene (objects, components,
// the physics' tree nodes and volumes): size classes 16 bytes apart up to kLargest, each carved
// from 64 KiB chunks in the order asked for, a freed block kept for the next one of its size.
// A scene's objects then lie together in the order they were made, the passes over them each
// frame read memory in that order, and a retry's teardown and rebuild stay clear of the
// general allocator. Larger blocks, and every block in sanitizer builds (so that they still see
// each use after free), come from the general allocator. The game's main thread only.
constexpr size_t kLargest = 1024;

[[nodiscard]] void* Allocate(size_t bytes);
// `bytes` as given to Allocate.
void Free(void* block, size_t bytes) noexcept;

// Whether blocks up to kLargest come from the pool (not in sanitizer builds), and how many
// chunks it took from the system so far.
[[nodiscard]] bool pooled();
[[nodiscard]] size_t chunkCount();

}  // namespace platform::blocks
