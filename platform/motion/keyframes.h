#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/motion/anim_state.h"

namespace platform {

// An offset from a node's rest pose: local position offset and local Euler degrees.
struct KeyPose {
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
};

// The pose of a track at `t` seconds: linear between the keys around `t`, held at the first
// key before it and at the last key after it; no keys give the rest pose. Keys are in time
// order. Euler angles interpolate per axis, so a key of 360 degrees spins a full turn.
[[nodiscard]] KeyPose SampleKeys(const std::vector<AnimKey>& keys, float t);

// QuatFromEulerDegrees to the bit, without the sine and cosine of the angles that are +0: most
// keys turn a node about one axis.
[[nodiscard]] glm::quat EulerQuat(glm::vec3 degrees);

}  // namespace platform
