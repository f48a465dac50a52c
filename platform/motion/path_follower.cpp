/*
 * Holds a node's place on its route as one travel value, which the first frame sets and each
 * running frame advances by speed and frame time. Placing turns that value into a distance, writes
 * the route point there to the node and records where the node ended up. The next step compares
 * the node with that record, and starts again from the nearest route point if the two differ. The
 * route itself is built on demand and cached.
 */
#include "platform/motion/path_follower.h"

#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/node.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// Larger than the round-off of setting and reading back a world position far from the origin,
// smaller than any move a game would make on purpose.
constexpr float kMovedTolerance = 1e-3f;

}  // namespace

ClassDef PathFollower::Describe() {
  return platform::Describe<PathFollower>("PathFollower",
                                          "Carries its node along world waypoints at a speed while "
                                          "running (rigs and traffic); +Z faces the travel.")
      .Field(
          "running", &PathFollower::running_,
          "true: moves from the first frame; the drive controller sets it on the rigs while held.")
      .Field("speed", &PathFollower::speed,
             "Metres per second along the route; negative runs backwards.")
      .Field("waypoints", &PathFollower::waypoints, "World points of the route, at least 2.")
      .Field("smooth", &PathFollower::smooth,
             "true: a curve through the points; false: straight segments.")
      .Field("endMode", &PathFollower::endMode,
             "At the route's end: stop, loop to the start, or pingpong back.")
      .Field("orient", &PathFollower::orient,
             "true: turns the node (about Y only) so +Z faces the travel.")
      .Field("startDistance", &PathFollower::startDistance,
             "Metres along the route where its first frame puts the node.")
      .Op("SetRunning", &PathFollower::SetRunning);
}

void PathFollower::OnStart() {
  routeBuilt_ = false;  // the fields may have changed since a query built the route
  if (route().length() <= 0.0f) return;
  travel_ = AdvanceTravel(endMode, length(), 0.0f, startDistance);
  Place();
}

void PathFollower::OnUpdate() {
  if (!running_ || length() <= 0.0f) return;
  const float delta = speed * world().deltaTime();
  // While time stands still the node is not written, so a push made meanwhile stays and is picked
  // up by the next step that moves.
  if (delta == 0.0f) return;
  travel_ = AdvanceTravel(endMode, length(), CurrentTravel(), delta);
  Place();
}

void PathFollower::PrefetchUpdate() const {
  // Reads route_ directly, since route() could build it here. travel_ may be stale after a push,
  // which costs only a less useful prefetch.
  if (!running_ || !routeBuilt_) return;
  route_.Prefetch(DistanceOfTravel(endMode, route_.length(), travel_));
}

void PathFollower::Validate(std::vector<std::string>& problems) const {
  if (waypoints.size() < 2) {
    problems.push_back("waypoints: needs at least 2 points, has " +
                       std::to_string(waypoints.size()));
  }
}

float PathFollower::distance() const {
  return DistanceOfTravel(endMode, length(), CurrentTravel());
}

// On a PingPong route of length 10, travel 8 at speed 5 for 1 second gives travel 13, which is
// distance 7 on the way back.
float PathFollower::DistanceAfter(float seconds) const {
  const float travel = CurrentTravel();
  if (!running_) return DistanceOfTravel(endMode, length(), travel);
  return DistanceOfTravel(endMode, length(),
                          AdvanceTravel(endMode, length(), travel, speed * seconds));
}

const Route& PathFollower::route() const {
  if (!routeBuilt_) {
    route_ = Route(waypoints, smooth);
    routeBuilt_ = true;
  }
  return route_;
}

// Without placed_, a node not yet placed would be compared with the zero placedAt_ starts with.
// Moving a parent counts too, as the positions are world ones.
bool PathFollower::MovedElsewhere() const {
  return placed_ && glm::distance(node().position(), placedAt_) > kMovedTolerance;
}

// With length 10 and travel 14, a node pushed nearest to distance 3 gets travel 17: still at 3,
// still heading back.
float PathFollower::CurrentTravel() const {
  if (!MovedElsewhere()) return travel_;
  const float nearest = NearestDistance(node().position());
  // Keeps the way it was going on a ping-pong route.
  return IsTravelReversed(endMode, length(), travel_) ? 2.0f * length() - nearest : nearest;
}

glm::quat PathFollower::Facing(glm::vec3 heading) {
  // Along a straight stretch the heading comes out the same to the bit frame after frame.
  if (std::memcmp(&heading, &facedHeading_, sizeof heading) != 0) {
    facedHeading_ = heading;
    faced_ = glm::angleAxis(std::atan2(heading.x, heading.z), glm::vec3(0.0f, 1.0f, 0.0f));
  }
  return faced_;
}

void PathFollower::Place() {
  const float d = DistanceOfTravel(endMode, length(), travel_);
  if (orient) {
    const Route::Pose at = route().PoseAt(d);
    glm::vec3 heading = at.direction;
    // Two reversals cancel out: negative speed on the way back moves along the route's own
    // direction.
    if (IsTravelReversed(endMode, length(), travel_) != (speed < 0.0f)) heading = -heading;
    // A vertical stretch has no heading; the last yaw stays.
    if (heading.x * heading.x + heading.z * heading.z > 1e-8f) {
      node().SetPositionAndRotation(at.point, Facing(heading));
    } else {
      node().SetPosition(at.point);
    }
  } else {
    node().SetPosition(PointAt(d));
  }
  placed_ = true;
  placedAt_ = node().position();
}

}  // namespace platform
