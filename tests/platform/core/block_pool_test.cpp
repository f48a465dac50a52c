#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/block_pool.h"
#include "platform/core/lifetime.h"

namespace platform {
namespace {

// Blocks of every size class and past the largest: each aligned for any scalar, none shares a
// byte with another, each keeps what was written into it while the others are written, and a
// size's blocks go back for reuse.
TEST(BlockPool, BlocksAreAlignedApartAndKeepTheirBytes) {
  const size_t sizes[] = {1,   15, 16, 17, 48, 64, 100, 500, blocks::kLargest, blocks::kLargest + 1,
                          4000};
  struct Held {
    unsigned char* block;
    size_t bytes;
    unsigned char fill;
  };
  std::vector<Held> held;
  for (int round = 0; round < 300; ++round) {
    for (const size_t bytes : sizes) {
      auto* block = static_cast<unsigned char*>(blocks::Allocate(bytes));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u) << bytes;
      const auto fill = static_cast<unsigned char>(held.size());
      std::memset(block, fill, bytes);
      held.push_back({block, bytes, fill});
    }
  }
  std::set<std::pair<uintptr_t, uintptr_t>> spans;
  for (const Held& h : held) {
    const auto from = reinterpret_cast<uintptr_t>(h.block);
    auto next = spans.lower_bound({from, 0});
    if (next != spans.end()) {
      EXPECT_GE(next->first, from + h.bytes) << "blocks overlap";
    }
    if (next != spans.begin()) {
      EXPECT_LE(std::prev(next)->second, from) << "blocks overlap";
    }
    spans.insert({from, from + h.bytes});
    for (size_t i = 0; i < h.bytes; ++i) ASSERT_EQ(h.block[i], h.fill) << "a block was overwritten";
  }
  for (const Held& h : held) blocks::Free(h.block, h.bytes);
  // Freed blocks are handed out again before new chunks are taken.
  const size_t chunks = blocks::chunkCount();
  for (const Held& h : held) blocks::Free(blocks::Allocate(h.bytes), h.bytes);
  EXPECT_EQ(blocks::chunkCount(), chunks);
}

// Tracked things (objects, components) are made in the pool and given back by size, whatever
// class the last owner deletes them through.
TEST(BlockPool, TrackedThingsOfAnySizeComeAndGo) {
  struct Small : Tracked {
    char bytes[8];
  };
  struct Large : Tracked {
    char bytes[3000];
  };
  std::vector<Tracked*> made;
  std::set<Tracked*> small;
  for (int i = 0; i < 1000; ++i) {
    made.push_back(new Small);
    small.insert(made.back());
    made.push_back(new Large);
  }
  EXPECT_EQ(std::set<Tracked*>(made.begin(), made.end()).size(), made.size());
  for (Tracked* t : made) delete t;
  // A Small given back under the wrong size would not come back as a Small.
  std::vector<Tracked*> again;
  for (int i = 0; i < 1000; ++i) again.push_back(new Small);
  if (blocks::pooled()) {
    EXPECT_EQ(std::set<Tracked*>(again.begin(), again.end()), small);
  }
  for (Tracked* t : again) delete t;
}

}  // namespace
}  // namespace platform
