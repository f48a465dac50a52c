#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

// A route through waypoints, measured by arc length: distance 0 is the first waypoint and
// length() the last, in world units. Smooth routes are centripetal Catmull-Rom curves through
// every waypoint (no loops or cusps at tight corners); others are straight segments. When the
// first and last waypoints coincide the route is closed and stays smooth across that point.
// An immutable value: build a new one when the waypoints change.
class Route {
 public:
  Route() = default;
  Route(std::span<const glm::vec3> waypoints, bool smooth);

  // Fewer than two distinct waypoints give a route of length 0.
  [[nodiscard]] float length() const { return length_; }
  [[nodiscard]] bool closed() const { return closed_; }
  // Distances outside 0..length() are clamped.
  [[nodiscard]] glm::vec3 PointAt(float distance) const;
  // The unit direction of travel; +Z on a route of length 0.
  [[nodiscard]] glm::vec3 DirectionAt(float distance) const;
  // PointAt and DirectionAt of one distance, found once.
  struct Pose {
    glm::vec3 point;
    glm::vec3 direction;
  };
  [[nodiscard]] Pose PoseAt(float distance) const;
  // The distance along the route of the route point nearest to `p`.
  [[nodiscard]] float NearestDistance(glm::vec3 p) const;
  // Asks for the memory PointAt and DirectionAt at `distance` will read (see Prefetch).
  void Prefetch(float distance) const;

 private:
  // A point of the arc-length table: where on which segment the curve is at `distance`.
  struct Sample {
    float distance;
    uint32_t segment;
    float u;  // curve parameter within the segment, 0..1
    glm::vec3 position;
  };
  struct Located {
    uint32_t segment;
    float u;
  };
  // The box around a run of kChunk intervals of the table, so a nearest-point search skips
  // the runs that cannot beat what it has found.
  struct Chunk {
    glm::vec3 low;
    glm::vec3 high;
  };
  // The nearest interval found so far: the first of the table at the least squared distance.
  struct Nearest {
    float distance = 0.0f;
    float distanceSq = INFINITY;
    size_t interval = SIZE_MAX;
  };
  static constexpr size_t kChunk = 8;
  [[nodiscard]] Located Locate(float distance) const;
  [[nodiscard]] glm::vec3 Evaluate(uint32_t segment, float u) const;
  [[nodiscard]] glm::vec3 DirectionOf(Located at) const;
  void BoundChunks();
  void Search(glm::vec3 p, size_t level, size_t box, Nearest& best) const;
  void SearchChunk(glm::vec3 p, size_t chunk, Nearest& best) const;
  // The point of the table's interval `i` nearest to `p`.
  [[nodiscard]] Nearest OnInterval(glm::vec3 p, size_t i) const;

  std::vector<glm::vec3> points_;
  bool smooth_ = false;
  bool closed_ = false;
  std::vector<Sample> table_;
  float length_ = 0.0f;  // the last sample's distance, kept beside the table
  // boxes_[0] bounds the runs of the table; each level above bounds pairs of the one below,
  // up to one box around the whole route.
  std::vector<std::vector<Chunk>> boxes_;
};

}  // namespace platform
