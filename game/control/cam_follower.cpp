/*
 * Moves its node along with the money stack, which is looked up through the registered vehicle
 * anew each frame. The offset is measured at start from where both stand, then added to the
 * stack's position in each update. With no vehicle or no stack both steps do nothing, and an
 * authored offset stays in place.
 */
#include "game/control/cam_follower.h"

#include <algorithm>

#include "game/run/vehicle.h"

namespace game {
namespace {
platform::Node* MoneyStack();
}  // namespace

platform::Ref<CamFollower> CamFollower::instance;

platform::ClassDef CamFollower::Describe() {
  return platform::Describe<CamFollower>("CamFollower",
                                         "Camera mode of the finale: follows the money stack once "
                                         "a \"Ground\" contact enables it.")
      .Field("target", &CamFollower::target,
             "Not read by any rule; kept so that content setting it loads.")
      .Field("speed", &CamFollower::speed,
             "Lag per second: 0 holds the offset rigidly, more trails behind.")
      .Field(
          "offset", &CamFollower::offset,
          "World offset from the money stack, measured on its first frame (replaces this value).");
}

void CamFollower::OnCreated() {
  if (!instance) instance = this;
}

void CamFollower::OnStart() {
  if (platform::Node* stack = MoneyStack()) offset = node().position() - stack->position();
}

// Blends from the desired point towards the current one: the small weight t goes to the old
// position, so the node holds the offset almost rigidly.
void CamFollower::OnUpdate() {
  platform::Node* stack = MoneyStack();
  if (!stack) return;
  const glm::vec3 desired = stack->position() + offset;
  const glm::vec3 current = node().position();
  // With speed 0.125 and a frame of 0.02 s, t is 0.0025, so 99.75 % of the gap closes at once. The
  // clamp stops a long frame from pushing the node beyond its current position, away from the
  // target.
  const float t = std::clamp(speed * world().deltaTime(), 0.0f, 1.0f);
  node().SetPosition(desired + (current - desired) * t);
}

namespace {
platform::Node* MoneyStack() {
  Vehicle* vehicle = Vehicle::instance.get();
  return vehicle && vehicle->stockPlacement ? &vehicle->stockPlacement->node() : nullptr;
}
}  // namespace

}  // namespace game
