#include "platform/motion/keyframes.h"

#include <cmath>

namespace platform {
namespace {

// A turn of +0 is the identity, +0 in every part, as the sine and cosine would make it.
glm::quat Turn(float radians, glm::vec3 axis) {
  if (radians == 0.0f && !std::signbit(radians)) return {1.0f, 0.0f, 0.0f, 0.0f};
  return glm::angleAxis(radians, axis);
}

}  // namespace

KeyPose SampleKeys(const std::vector<AnimKey>& keys, float t) {
  if (keys.empty()) return {};
  if (t <= keys.front().t) return {keys.front().position, keys.front().rotation};
  for (size_t i = 1; i < keys.size(); ++i) {
    const AnimKey& b = keys[i];
    if (t >= b.t) continue;
    const AnimKey& a = keys[i - 1];
    // Here a.t <= t < b.t, so the divisor is above 0. Keys at 1 and 3 sampled at 1.5 give 0.25.
    const float f = (t - a.t) / (b.t - a.t);
    return {a.position + (b.position - a.position) * f, a.rotation + (b.rotation - a.rotation) * f};
  }
  return {keys.back().position, keys.back().rotation};
}

glm::quat EulerQuat(glm::vec3 degrees) {
  // In the order QuatFromEulerDegrees turns: Z, then X, then Y.
  const glm::vec3 r = glm::radians(degrees);
  return Turn(r.y, glm::vec3(0, 1, 0)) * Turn(r.x, glm::vec3(1, 0, 0)) *
         Turn(r.z, glm::vec3(0, 0, 1));
}

}  // namespace platform
