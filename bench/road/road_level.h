#pragma once
#include <filesystem>

#include <nlohmann/json.hpp>

namespace courier::bench {

// Counts of the road level at 1x; the level at scale k has k times each of them and a road k
// times as long.
struct RoadCounts {
  int riders = 6;  // with ragdolls: the vehicle's six, then bystanders beside the road
  int parcels = 40;
  int gates = 1;
  int deliveryPoints = 5;
  int cars = 8;
  int decorations = 60;
  int staircases = 1;
};

// The road level at `scale` as a scene of the shipped templates: a straight road of 300 m per
// scale unit, each 300 m with its parcels, delivery points, crossing cars, gate and scenery;
// the vehicle drives to the last staircase at the end. The same scale always gives the same
// scene.
[[nodiscard]] nlohmann::json RoadLevel(int scale);

// A copy of `content` whose level 1 is the road level at `scale`, in `folder` (replaced).
void WriteRoadContent(const std::filesystem::path& content, const std::filesystem::path& folder,
                      int scale);

}  // namespace courier::bench
