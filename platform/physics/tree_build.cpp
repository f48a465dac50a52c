#include "platform/physics/tree_build.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>
#include <utility>

#include <btBulletCollisionCommon.h>

namespace platform::physics {
namespace {

constexpr int kBitsPerAxis = 21;  // 63 bits in all
constexpr float kCells = static_cast<float>((1u << kBitsPerAxis) - 1);

// The bits of `v` spread to every third place.
uint64_t Spread(uint64_t v) {
  v &= 0x1fffff;
  v = (v | v << 32) & 0x1f00000000ffffull;
  v = (v | v << 16) & 0x1f0000ff0000ffull;
  v = (v | v << 8) & 0x100f00f00f00f00full;
  v = (v | v << 4) & 0x10c30c30c30c30c3ull;
  v = (v | v << 2) & 0x1249249249249249ull;
  return v;
}

using Keyed = std::pair<uint64_t, btDbvtNode*>;

// Keys on one grid of cubes for all three axes, so that a long, narrow scene is cut across its
// length first.
std::vector<Keyed> CurveOrder(const std::vector<btDbvtNode*>& leaves) {
  btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  btVector3 high = -low;
  for (const btDbvtNode* leaf : leaves) {
    low.setMin(leaf->volume.Center());
    high.setMax(leaf->volume.Center());
  }
  const btVector3 extent = high - low;
  const btScalar largest = std::max({extent.x(), extent.y(), extent.z(), btScalar(1e-6)});
  const btScalar scale = kCells / largest;
  std::vector<Keyed> keyed;
  keyed.reserve(leaves.size());
  for (btDbvtNode* leaf : leaves) {
    const btVector3 cell = (leaf->volume.Center() - low) * scale;
    const uint64_t key = Spread(static_cast<uint64_t>(cell.x())) << 2 |
                         Spread(static_cast<uint64_t>(cell.y())) << 1 |
                         Spread(static_cast<uint64_t>(cell.z()));
    keyed.emplace_back(key, leaf);
  }
  // Ties keep the order given, so that the tree is the same on every run.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
  return keyed;
}

// Where [from, to) splits: after the last key that agrees with the first on the highest bit in
// which the first and last differ; in the middle when all keys are equal.
size_t Split(const std::vector<Keyed>& keyed, size_t from, size_t to) {
  const uint64_t first = keyed[from].first;
  const uint64_t differ = first ^ keyed[to - 1].first;
  if (differ == 0) return from + (to - from) / 2;
  const uint64_t bit = std::bit_floor(differ);
  // The keys are sorted, so those with `bit` as the first has it come first.
  const auto at =
      std::partition_point(keyed.begin() + static_cast<std::ptrdiff_t>(from),
                           keyed.begin() + static_cast<std::ptrdiff_t>(to),
                           [&](const Keyed& k) { return (k.first & bit) == (first & bit); });
  return static_cast<size_t>(at - keyed.begin());
}

btDbvtNode* NewInner(btDbvtNode* parent) {
  // As Bullet makes its own nodes, so that its tree can free these.
  auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
  node->parent = parent;
  return node;
}

btDbvtNode* Build(const std::vector<Keyed>& keyed, size_t from, size_t to, btDbvtNode* parent) {
  if (to - from == 1) {
    btDbvtNode* leaf = keyed[from].second;
    leaf->parent = parent;
    return leaf;
  }
  btDbvtNode* node = NewInner(parent);
  const size_t split = Split(keyed, from, to);
  node->childs[0] = Build(keyed, from, split, node);
  node->childs[1] = Build(keyed, split, to, node);
  Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
  return node;
}

}  // namespace

btDbvtNode* BuildTree(const std::vector<btDbvtNode*>& leaves) {
  if (leaves.empty()) return nullptr;
  return Build(CurveOrder(leaves), 0, leaves.size(), nullptr);
}

void TakeLeaves(btDbvtNode* root, std::vector<btDbvtNode*>& leaves) {
  if (!root) return;
  std::vector<btDbvtNode*> open{root};
  while (!open.empty()) {
    btDbvtNode* node = open.back();
    open.pop_back();
    if (node->isleaf()) {
      leaves.push_back(node);
      continue;
    }
    open.push_back(node->childs[1]);
    open.push_back(node->childs[0]);
    btAlignedFree(node);
  }
}

}  // namespace platform::physics
