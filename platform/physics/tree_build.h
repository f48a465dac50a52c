#pragma once
#include <vector>

struct btDbvtNode;

namespace platform::physics {

// Joins leaves of one of Bullet's trees (btDbvt leaf nodes with their bounds, linked to nothing)
// into a tree in one pass over them, instead of walking down from the root once for each: they
// go in the order of a curve through space, each node covers a run of that order split where
// the curve's coarsest step between its ends lies, and the nodes lie in memory in the order a
// walk from the root visits them. Returns the root (null for no leaves); the inner nodes come
// from Bullet's allocator, as its own do, so the tree frees them as its own.
btDbvtNode* BuildTree(const std::vector<btDbvtNode*>& leaves);

// Adds the leaves of the tree under `root` to `leaves` and frees its inner nodes.
void TakeLeaves(btDbvtNode* root, std::vector<btDbvtNode*>& leaves);

}  // namespace platform::physics
