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

// Metres of road per scale unit of the road level as it ships.
constexpr float kRoadSegment = 300.0f;

// The road level at `scale` as a scene of the shipped templates: a straight road of `segment`
// metres per scale unit, each segment with its parcels, delivery points, crossing cars, gate
// and scenery (at the places they have in 300 m, moved closer together in a shorter segment);
// the vehicle starts `lead` metres before the road and drives to the last staircase at the end.
// The same arguments always give the same scene.
[[nodiscard]] nlohmann::json RoadLevel(int scale, float segment = kRoadSegment, float lead = 0);

// A copy of `content` whose level 1 is the road level at `scale`, in `folder` (replaced); its
// game.json allows content files as large as the level.
void WriteRoadContent(const std::filesystem::path& content, const std::filesystem::path& folder,
                      int scale, float segment = kRoadSegment, float lead = 0);

}  // namespace courier::bench
