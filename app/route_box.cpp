#include "app/route_box.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>

#include "platform/motion/path_follower.h"

namespace courier {
namespace {

// Spacing (m) of the route samples: no route point is farther than half of it from a sample,
// and the box keeps all of it to spare.
constexpr float kStep = 2.0f;
constexpr float kMostSamples = 65536.0f;

}  // namespace

RouteBox RouteBoxOf(const game::Traffic::Car& car) {
  const platform::PathFollower& f = *car.follower;
  if (!(f.length() / kStep <= kMostSamples)) return {};
  glm::vec3 low = f.PointAt(0.0f), high = low;
  for (float d = kStep; d < f.length() + kStep; d += kStep) {
    const glm::vec3 p = f.PointAt(std::min(d, f.length()));
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  // A corner is the volume's place turned about the vertical: this near its route point.
  const float reach = glm::length(car.centre) + glm::length(car.half) + kStep;
  return {low - glm::vec3(reach), high + glm::vec3(reach)};
}

bool OutOfView(const RouteBox& box, const glm::mat4& viewProjection) {
  const glm::vec4 x = glm::row(viewProjection, 0);
  const glm::vec4 y = glm::row(viewProjection, 1);
  const glm::vec4 w = glm::row(viewProjection, 3);
  for (const glm::vec4& side : {w - x, w + x, w - y, w + y}) {
    const glm::vec3 farthest{side.x >= 0.0f ? box.high.x : box.low.x,
                             side.y >= 0.0f ? box.high.y : box.low.y,
                             side.z >= 0.0f ? box.high.z : box.low.z};
    // NaN (an unbounded box) never counts as outside.
    if (glm::dot(glm::vec3(side), farthest) + side.w < 0.0f) return true;
  }
  return false;
}

}  // namespace courier
