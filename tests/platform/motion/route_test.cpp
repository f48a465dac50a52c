/*
 * Checks Route as pure geometry: points, directions and nearest distances along a list of
 * waypoints, joined by straight segments or, when the second constructor argument is true, by a
 * smooth curve. The straight corner has lengths that can be worked out by hand. The curves are
 * held to properties instead, such as even spacing and matching tangents, or compared with a dense
 * walk along the route.
 */
#include "platform/motion/route.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

namespace platform {
namespace {

const std::vector<glm::vec3> kCorner = {{0, 0, 0}, {3, 0, 4}, {3, 0, 10}};  // 5 + 6 units
const std::vector<glm::vec3> kWinding = {{0, 0, 0}, {4, 0, 1}, {5, 0, 6}, {0, 0, 7}, {-2, 1, 12}};

struct PointCase {
  const char* name;
  float distance;
  glm::vec3 expected;
};

class StraightRoutePoint : public testing::TestWithParam<PointCase> {};

TEST_P(StraightRoutePoint, IsMeasuredAlongTheSegmentsAndClampedAtTheEnds) {
  const Route route(kCorner, false);
  ASSERT_FLOAT_EQ(route.length(), 11.0f);
  const glm::vec3 p = route.PointAt(GetParam().distance);
  EXPECT_LT(glm::distance(p, GetParam().expected), 1e-5f) << p.x << " " << p.y << " " << p.z;
}

// The first segment is 5 long and the second 6. Distance 2.5 is half of the first, giving (1.5, 0,
// 2), and 8 leaves 3 for the second, giving z = 4 + 3 = 7.
INSTANTIATE_TEST_SUITE_P(Distances, StraightRoutePoint,
                         testing::Values(PointCase{"start", 0.0f, {0, 0, 0}},
                                         PointCase{"first_segment", 2.5f, {1.5f, 0, 2}},
                                         PointCase{"corner", 5.0f, {3, 0, 4}},
                                         PointCase{"second_segment", 8.0f, {3, 0, 7}},
                                         PointCase{"end", 11.0f, {3, 0, 10}},
                                         PointCase{"before_start", -2.0f, {0, 0, 0}},
                                         PointCase{"past_end", 30.0f, {3, 0, 10}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Route, SmoothCurvePassesThroughEveryWaypoint) {
  const Route route(kWinding, true);
  for (const glm::vec3& w : kWinding) {
    // A waypoint's distance along the curve is not known beforehand, so it is looked up. If the
    // curve missed the waypoint, even the nearest point would lie too far off.
    const glm::vec3 p = route.PointAt(route.NearestDistance(w));
    EXPECT_LT(glm::distance(p, w), 1e-3f) << w.x << " " << w.z;
  }
}

TEST(Route, SmoothCurveIsParametrisedByArcLength) {
  const Route route(kWinding, true);
  const float step = route.length() / 400.0f;
  float walked = 0.0f;
  for (float d = 0.0f; d + step <= route.length(); d += step) {
    const float moved = glm::distance(route.PointAt(d), route.PointAt(d + step));
    EXPECT_NEAR(moved, step, step * 0.01f) << "at distance " << d;
    walked += moved;
  }
  // Half a percent is two of the 400 steps: room for chords shorter than their arcs and for a last
  // step lost to rounding in `d`.
  EXPECT_NEAR(walked, route.length(), route.length() * 0.005f);
}

TEST(Route, DirectionIsTheTangentOfTheCurve) {
  const Route route(kWinding, true);
  // Keeps away from the ends so that both samples of the chord lie on the route and neither is
  // clamped.
  for (float d = 0.5f; d < route.length() - 0.5f; d += 0.5f) {
    const glm::vec3 chord = glm::normalize(route.PointAt(d + 0.01f) - route.PointAt(d - 0.01f));
    EXPECT_GT(glm::dot(route.DirectionAt(d), chord), 0.999f) << "at distance " << d;
  }
}

TEST(Route, ClosedRouteHasNoKinkWhereItStartsAndEnds) {
  const std::vector<glm::vec3> ring = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}};
  const Route route(ring, true);
  ASSERT_TRUE(route.closed());
  // As straight segments the ring would leave along +x and come back along -z, a dot product of 0,
  // so the curve has to be smoothed across the seam as well.
  EXPECT_GT(glm::dot(route.DirectionAt(0.0f), route.DirectionAt(route.length())), 0.999f);
}

// What a follower places its node with: the point and the direction, found together, are
// exactly those asked for one by one, on every kind of route and beyond its ends.
TEST(Route, PoseIsThePointAndTheDirection) {
  const std::vector<glm::vec3> onePoint = {{1, 2, 3}};
  const Route routes[] = {Route(kCorner, false), Route(kWinding, true), Route(onePoint, true),
                          Route({}, false)};
  for (const Route& route : routes) {
    for (const float d : {-1.0f, 0.0f, 2.5f, 5.0f, 7.3f, route.length(), route.length() + 4}) {
      const Route::Pose pose = route.PoseAt(d);
      EXPECT_EQ(pose.point, route.PointAt(d)) << "at distance " << d;
      EXPECT_EQ(pose.direction, route.DirectionAt(d)) << "at distance " << d;
    }
  }
}

TEST(Route, NearestDistanceProjectsOntoTheRoute) {
  const Route route(kCorner, false);
  // The point drops onto x = 3, z = 7, which is 3 past the corner: 5 + 3 = 8.
  EXPECT_NEAR(route.NearestDistance({5, 2, 7}), 8.0f, 1e-4f);  // beside the second segment
  EXPECT_NEAR(route.NearestDistance({-4, 0, -4}), 0.0f, 1e-4f);
  EXPECT_NEAR(route.NearestDistance({3, 0, 40}), 11.0f, 1e-4f);
}

// A winding route of many runs: the search that skips runs finds the point a dense walk finds.
TEST(Route, NearestDistanceOnALongRouteIsTheNearestPoint) {
  std::vector<glm::vec3> zigzag;
  for (int i = 0; i < 80; ++i) zigzag.push_back({(i % 2) * 6.0f, 0.0f, i * 3.0f});
  const Route route(zigzag, true);
  for (int q = 0; q < 60; ++q) {
    const glm::vec3 p{-4.0f + (q % 7) * 2.0f, (q % 3) - 1.0f, q * 4.1f - 6.0f};
    float closest = INFINITY;
    for (float d = 0.0f; d <= route.length(); d += 0.05f) {
      closest = std::min(closest, glm::distance(p, route.PointAt(d)));
    }
    // One-sided, because the walk only samples every 0.05 units: the search may find a nearer
    // point than any sample, but must not find a farther one beyond the tolerance.
    EXPECT_LE(glm::distance(p, route.PointAt(route.NearestDistance(p))), closest + 1e-3f)
        << p.x << " " << p.y << " " << p.z;
  }
}

// Up one side and back down the other, the points between them as near to both: the nearest
// point is the one the route reaches first, though the box around the way back, which crosses
// over at the top, holds them and is searched first.
TEST(Route, NearestDistanceTakesTheFirstOfEquallyNearPoints) {
  std::vector<glm::vec3> upAndBack;
  for (int z = 0; z <= 64; ++z) upAndBack.push_back({1.0f, 0.0f, static_cast<float>(z)});
  for (int z = 64; z >= 1; --z) upAndBack.push_back({-1.0f, 0.0f, static_cast<float>(z)});
  const Route route(upAndBack, false);
  // On the way up the distance equals z. For z = 5.5 the way back passes just as near at 64 + 2 +
  // 58.5 = 124.5, and the answer must still be 5.5.
  for (const float z : {5.5f, 10.5f, 20.25f, 30.5f}) {
    EXPECT_FLOAT_EQ(route.NearestDistance({0.0f, 0.0f, z}), z);
  }
}

TEST(Route, RepeatedWaypointsDoNotBreakTheCurve) {
  const std::vector<glm::vec3> doubled = {{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 0, 5}};
  const Route route(doubled, true);
  // The distinct waypoints are 5 + 5 = 10 apart along the route, so a lost leg would show here. A
  // NaN length fails too, whereas the loop below would then not run even once.
  EXPECT_GT(route.length(), 10.0f * 0.9f);
  for (float d = 0.0f; d <= route.length(); d += 0.25f) {
    const glm::vec3 p = route.PointAt(d);
    const glm::vec3 dir = route.DirectionAt(d);
    ASSERT_FALSE(glm::any(glm::isnan(p)) || glm::any(glm::isnan(dir))) << "at distance " << d;
  }
}

}  // namespace
}  // namespace platform
