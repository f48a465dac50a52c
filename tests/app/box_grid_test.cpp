#include "app/box_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace courier::testing {
namespace {

// The driver's own test of a car's bounds against the stretch it looks at (NaN counts as near).
bool Touches(glm::vec2 lo, glm::vec2 hi, glm::vec2 min, glm::vec2 max) {
  return !(hi.x < min.x || hi.y < min.y || lo.x > max.x || lo.y > max.y);
}

// Every box the full scan finds touching a look, the grid finds too, in order and once each.
TEST(BoxGrid, FindsEveryBoxTheFullScanFinds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<glm::vec2> mins = {
      {0.0f, 0.0f}, {16.0f, 16.0f},  {-16.0f, -0.5f}, {-1000.0f, -1000.0f},  // wide
      {nan, 0.0f},  {31.9f, 47.99f}, {5.0f, -40.0f},
  };
  std::vector<glm::vec2> maxs = {
      {15.99f, 15.99f}, {16.0f, 16.0f}, {-15.5f, 0.0f}, {1000.0f, 1000.0f},
      {nan, 1.0f},      {32.0f, 48.0f}, {5.5f, -39.0f},
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> where(-200.0f, 200.0f), size(0.0f, 70.0f);
  for (int i = 0; i < 400; ++i) {
    const glm::vec2 at{where(random), where(random)};
    mins.push_back(at);
    maxs.push_back(at + glm::vec2(size(random), size(random)));
  }
  BoxGrid grid;
  grid.Build(mins, maxs);
  std::vector<std::pair<glm::vec2, glm::vec2>> looks = {
      {{16.0f, 16.0f}, {16.0f, 16.0f}},    {{15.99f, 0.0f}, {15.99f, 0.0f}},
      {{-15.5f, 0.0f}, {-15.5f, 0.0f}},    {{32.0f, 48.0f}, {40.0f, 60.0f}},
      {{-5000.0f, 0.0f}, {5000.0f, 1.0f}},  // too wide for cells
      {{nan, 0.0f}, {1.0f, 1.0f}},
  };
  for (int i = 0; i < 2000; ++i) {
    const glm::vec2 at{where(random), where(random)};
    looks.push_back({at, at + glm::vec2(size(random), size(random)) * 0.5f});
  }
  std::vector<size_t> near;
  for (const auto& [lo, hi] : looks) {
    grid.Near(lo, hi, near);
    ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
    ASSERT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
    for (size_t b = 0; b < mins.size(); ++b) {
      if (!Touches(lo, hi, mins[b], maxs[b])) continue;
      ASSERT_TRUE(std::binary_search(near.begin(), near.end(), b))
          << "box " << b << " missed by the look at " << lo.x << "," << lo.y << " to " << hi.x
          << "," << hi.y;
    }
  }
  // A small look reads a few boxes, not all of them.
  grid.Near({100.0f, 100.0f}, {101.0f, 101.0f}, near);
  EXPECT_LT(near.size(), mins.size() / 4);
}

}  // namespace
}  // namespace courier::testing
