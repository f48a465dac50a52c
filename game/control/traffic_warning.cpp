/*
 * Decides each frame which edge arrows to show. OnUpdate clears both flags, rebuilds the traffic
 * model when the GameManager changes, and passes the cars near the road ahead through ever
 * narrower tests. A car that is moving, out of view and due to meet the vehicle raises the flag of
 * its side. The arrows are then set from the flags, which warns() also reads.
 */
#include "game/control/traffic_warning.h"

#include "game/control/game_manager.h"
#include "platform/core/object.h"

namespace game {

platform::ClassDef TrafficWarning::Describe() {
  return platform::Describe<TrafficWarning>(
             "TrafficWarning",
             "An arrow at the screen's edge for a car out of view on its way to the road.")
      .Field("left", &TrafficWarning::left, "The arrow shown for a car coming from the left.")
      .Field("right", &TrafficWarning::right, "The arrow shown for a car coming from the right.")
      .Field("lookAhead", &TrafficWarning::lookAhead,
             "Seconds of driving on over which a meeting with a car is judged.")
      .Field("window", &TrafficWarning::window,
             "A car shows while leaving now or up to this many seconds later would meet it.");
}

const TrafficWarning* TrafficWarning::Find(const platform::World& world) {
  for (const auto& o : world.objects()) {
    const auto* w = o ? o->Get<TrafficWarning>() : nullptr;
    // A disabled or inactive warning is passed over, so a later active one can still be found.
    if (w && w->isActiveAndEnabled()) return w;
  }
  return nullptr;
}

void TrafficWarning::Validate(std::vector<std::string>& problems) const {
  if (!left) problems.push_back("left: needs the arrow for cars from the left");
  if (!right) problems.push_back("right: needs the arrow for cars from the right");
  // Written as a negated range so that NaN, which fails each comparison, is reported too.
  if (!(lookAhead > 0.0f && lookAhead <= 30.0f)) {
    problems.push_back("lookAhead: needs a number of seconds above 0, at most 30");
  }
  if (!(window >= 0.0f && window <= 30.0f)) {
    problems.push_back("window: needs a number of seconds from 0 to 30");
  }
}

// departure: edge-warning
void TrafficWarning::OnUpdate() {
  const GameManager* gm = GameManager::instance.get();
  warnLeft_ = warnRight_ = false;
  // Building the model again is tied to a change of life id, so the same level keeps its model
  // from frame to frame.
  if (gm && gm->lifeId() != level_) {
    level_ = gm->lifeId();
    traffic_ = Traffic::Of(world());
  }
  // Once time stops (a failure, the pause) or the level has none, nothing is coming.
  if (gm && traffic_.valid() && world().timeScale() > 0.0f) {
    const float at = traffic_.rig().distance();
    const glm::mat4 view = traffic_.ViewProjectionAt(at);
    // Only cars whose route comes near the road ahead can meet the vehicle.
    traffic_.CarsNear(at, lookAhead, near_);
    // The entries are indices into cars(), valid for the model that filled near_ this frame.
    for (const size_t c : near_) {
      const Traffic::Car& car = traffic_.cars()[c];
      const platform::PathFollower& f = *car.follower;
      if (!f.running()) continue;
      const float now = f.distance();
      if (traffic_.InView(car, now, view)) continue;
      if (!traffic_.Coming(
              car, at, [&f](float s) { return f.DistanceAfter(s); }, lookAhead, window)) {
        continue;
      }
      (traffic_.SideOf(car, now, at) < 0 ? warnLeft_ : warnRight_) = true;
    }
  }
  // Reached on each path, so a pause, or a frame without a GameManager, also hides arrows left
  // from the frame before.
  if (left) left->SetActive(warnLeft_);
  if (right) right->SetActive(warnRight_);
}

}  // namespace game
