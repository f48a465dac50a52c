/*
 * Build files a box under every cell it covers and sorts those entries by cell; Near then finds
 * the query's cells in them by binary search. Boxes without usable cells, or over too many, go on
 * a separate list that Near adds to its answer. The index keeps no coordinates, so moved boxes
 * need a new Build.
 */
#include "app/box_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace courier {
namespace {

// Cells are counted from the middle of 32 bits, so keys sort by row, then column.
constexpr double kFarthestCell = 1 << 30;

// The 2^31 offset makes negative cells sort before positive ones: -1 becomes 0x7fffffff, 0 becomes
// 0x80000000.
uint64_t Key(int64_t x, int64_t y) {
  return (static_cast<uint64_t>(x + (int64_t{1} << 31)) << 32) |
         static_cast<uint64_t>(y + (int64_t{1} << 31));
}

}  // namespace

bool BoxGrid::CellsOf(glm::vec2 lo, glm::vec2 hi, int64_t& x0, int64_t& y0, int64_t& x1,
                      int64_t& y1) const {
  const double c[4] = {std::floor(lo.x / cell_), std::floor(lo.y / cell_), std::floor(hi.x / cell_),
                       std::floor(hi.y / cell_)};
  for (const double v : c) {
    if (!(std::abs(v) < kFarthestCell)) return false;  // also NaN
  }
  x0 = static_cast<int64_t>(c[0]);
  y0 = static_cast<int64_t>(c[1]);
  x1 = static_cast<int64_t>(c[2]);
  y1 = static_cast<int64_t>(c[3]);
  return true;
}

void BoxGrid::Build(const std::vector<glm::vec2>& mins, const std::vector<glm::vec2>& maxs) {
  boxes_ = mins.size();
  everywhere_.clear();
  std::vector<std::pair<uint64_t, uint32_t>> entries;
  for (size_t i = 0; i < boxes_; ++i) {
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const auto box = static_cast<uint32_t>(i);
    // CellsOf must succeed first: it keeps indices within 2^30, so this product stays below 2^62
    // and cannot overflow.
    if (!CellsOf(mins[i], maxs[i], x0, y0, x1, y1) || (x1 - x0 + 1) * (y1 - y0 + 1) > kMostCells) {
      everywhere_.push_back(box);
      continue;
    }
    for (int64_t x = x0; x <= x1; ++x) {
      for (int64_t y = y0; y <= y1; ++y) entries.emplace_back(Key(x, y), box);
    }
  }
  std::sort(entries.begin(), entries.end());
  keys_.clear();
  boxOf_.clear();
  for (const auto& [key, box] : entries) {
    keys_.push_back(key);
    boxOf_.push_back(box);
  }
}

void BoxGrid::Near(glm::vec2 lo, glm::vec2 hi, std::vector<size_t>& out) const {
  out.clear();
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // A look too wide (or not finite) for cells to pay reads every box.
  if (!CellsOf(lo, hi, x0, y0, x1, y1) || (x1 - x0 + 1) * (y1 - y0 + 1) > int64_t{1} << 12) {
    for (size_t i = 0; i < boxes_; ++i) out.push_back(i);
    return;
  }
  out.assign(everywhere_.begin(), everywhere_.end());
  for (int64_t x = x0; x <= x1; ++x) {
    // For one x, the keys from y0 to y1 are contiguous, so one search per x is enough.
    auto at = std::lower_bound(keys_.begin(), keys_.end(), Key(x, y0));
    const uint64_t end = Key(x, y1);
    for (; at != keys_.end() && *at <= end; ++at) out.push_back(boxOf_[at - keys_.begin()]);
  }
  // A box over several of the query's cells was added once for each.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace courier
