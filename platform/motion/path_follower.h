#pragma once
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/motion/path_end.h"
#include "platform/motion/route.h"

namespace platform {

// Moves its own node along a route through world-space waypoints at a constant speed along
// the curve, e.g. a car crossing the road. Scene type "PathFollower".
//
// On the first frame the node is placed at `startDistance` along the route. Each frame while
// running it advances by speed x scaled frame time (so at time scale 0 it stands still) and
// sets the node's world position, and with `orient` its world rotation. If anything else moved
// the node since the follower last placed it (a respawn, a push), the follower carries on from
// the route point nearest to where the node is now.
//
// The fields are read on the first frame; the queries below work before it too.
class PathFollower final : public Behaviour {
 public:
  static ClassDef Describe();

  // ---- fields ("running" is set through SetRunning) ----
  float speed = 5.0f;                // world units per scaled second; negative runs backwards
  std::vector<glm::vec3> waypoints;  // world positions, at least 2
  bool smooth = true;                // centripetal Catmull-Rom curve; false: straight segments
  PathEnd endMode = PathEnd::Stop;
  bool orient = true;          // yaw the node so its +Z faces along the travel, kept upright
  float startDistance = 0.0f;  // world units along the route

  void OnStart() override;
  void OnUpdate() override;
  void PrefetchUpdate() const override;
  void Validate(std::vector<std::string>& problems) const override;

  // ---- operations and queries (the autoplay driver predicts traffic with these) ----
  void SetRunning(bool running) { running_ = running; }
  [[nodiscard]] bool running() const { return running_; }
  // Route length in world units.
  [[nodiscard]] float length() const { return route().length(); }
  // Where the follower is now, 0..length(); after an outside move, the nearest route point.
  [[nodiscard]] float distance() const;
  // World point and unit direction of the route at a distance, clamped to 0..length().
  [[nodiscard]] glm::vec3 PointAt(float distance) const { return route().PointAt(distance); }
  [[nodiscard]] glm::vec3 DirectionAt(float distance) const {
    return route().DirectionAt(distance);
  }
  // The distance the follower will be at after `seconds` more of scaled time, if nothing else
  // changes: it stays put while not running, and at the end it stops, wraps or turns back as
  // `endMode` says. Agrees with what stepping the world does.
  [[nodiscard]] float DistanceAfter(float seconds) const;
  [[nodiscard]] float NearestDistance(glm::vec3 p) const { return route().NearestDistance(p); }

 private:
  [[nodiscard]] const Route& route() const;
  [[nodiscard]] bool MovedElsewhere() const;
  // Travel (see AdvanceTravel) from where the node is now.
  [[nodiscard]] float CurrentTravel() const;
  void Place();
  // The yaw that turns +Z to `heading`.
  [[nodiscard]] glm::quat Facing(glm::vec3 heading);

  bool running_ = false;
  float travel_ = 0.0f;
  bool placed_ = false;
  glm::vec3 placedAt_{0.0f};
  glm::vec3 facedHeading_{0.0f};  // what faced_ was worked out for (zero: nothing yet)
  glm::quat faced_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Route route_;  // built from the fields on first use and again on the first frame
  mutable bool routeBuilt_ = false;
};

}  // namespace platform
