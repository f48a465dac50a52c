/*
 * Raises the camera boom so that the sight line clears the money stack, working in the space of
 * the boom's parent, the rig. OnStart records the resting boom, eye and aim point; each update
 * moves lift_ towards LiftNeeded and derives both the boom's height and the camera's tilt from
 * those records.
 */
#include "game/control/stack_framing.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "game/control/cam_follower.h"
#include "game/run/vehicle.h"
#include "platform/core/object.h"
#include "platform/physics/volume.h"

namespace game {
namespace {

constexpr float kHalfBlock = 0.1f;   // a money block's half height
constexpr float kBlockReach = 0.3f;  // how far a block reaches forward of its centre
constexpr float kGap = 0.3f;         // metres kept between the line of sight and the stack

glm::vec3 InSpaceOf(const platform::Node& frame, glm::vec3 world) {
  return glm::vec3(glm::inverse(frame.worldMatrix()) * glm::vec4(world, 1.0f));
}

}  // namespace

platform::ClassDef StackFraming::Describe() {
  return platform::Describe<StackFraming>(
             "StackFraming",
             "On the camera's boom: rises as the money stack grows so the road ahead stays seen.")
      .Field("camera", &StackFraming::camera, "The camera on the boom; it tilts to keep its aim.")
      .Field("clearAhead", &StackFraming::clearAhead,
             "Metres past the vehicle's nose where the line over the stack must meet the road.")
      .Field("riseSpeed", &StackFraming::riseSpeed,
             "Metres per second the boom moves at most, so the view glides.");
}

void StackFraming::Validate(std::vector<std::string>& problems) const {
  if (!camera) problems.push_back("camera: needs the camera on the boom");
  if (!(riseSpeed > 0.0f)) problems.push_back("riseSpeed: needs a speed above 0");
}

void StackFraming::OnStart() {
  boomRest_ = node().localPosition();
  const platform::Node* rig = node().parent();
  if (!camera || !rig) return;
  const platform::Node& eye = camera->node();
  eye_ = InSpaceOf(*rig, eye.position());
  const glm::vec3 look =
      glm::mat3(glm::inverse(rig->worldMatrix())) * (eye.rotation() * glm::vec3(0.0f, 0.0f, -1.0f));
  // Distance along the view to height 0 in the rig's space: an eye 6 up with look.y -0.6 gives 10.
  // A level or upward view never gets there, so 20 is taken.
  const float down = look.y < -1e-3f ? eye_.y / -look.y : 20.0f;
  aim_ = eye_ + look * down;
}

void StackFraming::OnUpdate() {
  if (!camera || !node().parent()) return;
  if (CamFollower::instance && CamFollower::instance->enabled()) return;
  const float step = riseSpeed * world().deltaTime();
  // At 6 m/s and a frame of 0.02 s the boom moves at most 0.12 m. std::clamp needs a step that is
  // not negative.
  lift_ += std::clamp(LiftNeeded() - lift_, -step, step);
  node().SetLocalPosition(boomRest_ + glm::vec3(0.0f, lift_, 0.0f));
  const glm::vec3 eye = eye_ + glm::vec3(0.0f, lift_, 0.0f);
  const glm::quat inRig = glm::quatLookAt(glm::normalize(aim_ - eye), glm::vec3(0, 1, 0));
  camera->node().SetRotation(node().parent()->rotation() * inRig);
}

// The rise that lets the line from the camera over the stack's highest, foremost block meet
// the road `clearAhead` past the nose (by similar triangles, in the rig's space).
float StackFraming::LiftNeeded() const {
  const Vehicle* vehicle = Vehicle::instance.get();
  // Returning the current lift makes the caller's difference zero, so the boom stays where it is.
  if (!vehicle || !vehicle->stockPlacement || vehicle->isStep) return lift_;
  const platform::Node& rig = *node().parent();
  float top = 0.0f, front = -1e9f;
  for (const platform::Node* block : vehicle->stockPlacement->node().children()) {
    if (!block->object().activeInHierarchy()) continue;
    const glm::vec3 p = InSpaceOf(rig, block->position());
    top = std::max(top, p.y + kHalfBlock + kGap);
    front = std::max(front, p.z + kBlockReach);
  }
  float nose = 3.0f;
  if (const auto* v = vehicle->object().Get<platform::Volume>()) {
    nose =
        InSpaceOf(rig, vehicle->object().node().position()).z + v->center().z + v->size().z * 0.5f;
  }
  const float road = nose + clearAhead;
  // No active block, or blocks reaching to the road point or past it, ask for no lift; the second
  // test also keeps the divisor below positive.
  if (top <= 0.0f || front >= road || front < -1e8f) return 0.0f;
  // With the eye at z -6, the road point at 6 and a front edge at z 2 with top 2, the line is 12 *
  // 2 / 4 = 6 high at the eye; an eye resting at 5 must rise by 1.
  const float height = (road - eye_.z) * top / (road - front);
  return std::max(0.0f, height - eye_.y);
}

}  // namespace game
