#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace courier {

// Boxes on the ground plane indexed by square cells, so that a look at a small area reads the
// few boxes near it rather than all of them. A query gives a superset of the boxes that touch
// its box (closed bounds): the caller makes the exact test.
class BoxGrid {
 public:
  explicit BoxGrid(float cell = 16.0f) : cell_(cell) {}

  // Replaces the index with boxes[i] = {min, max}, known by their index i.
  void Build(const std::vector<glm::vec2>& mins, const std::vector<glm::vec2>& maxs);
  // Into `out`, in order and once each, the indices of every box touching [lo, hi], maybe more.
  void Near(glm::vec2 lo, glm::vec2 hi, std::vector<size_t>& out) const;

 private:
  // A box over more cells than this, or not finite, is kept on a list every query reads.
  static constexpr int64_t kMostCells = 64;

  [[nodiscard]] bool CellsOf(glm::vec2 lo, glm::vec2 hi, int64_t& x0, int64_t& y0, int64_t& x1,
                             int64_t& y1) const;

  float cell_;
  size_t boxes_ = 0;
  std::vector<uint64_t> keys_;   // one per cell a box covers, in order
  std::vector<uint32_t> boxOf_;  // the box of each key
  std::vector<uint32_t> everywhere_;
};

}  // namespace courier
