#pragma once
#include <cmath>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "game/control/traffic.h"

namespace courier {

// A box that holds every corner of a car's volume wherever the car is on its route, as
// Traffic::InView places them; unbounded for a route too long to sample.
struct RouteBox {
  glm::vec3 low{-INFINITY};
  glm::vec3 high{INFINITY};
};

[[nodiscard]] RouteBox RouteBoxOf(const game::Traffic::Car& car);

// True when no point of `box` passes Traffic::InView's test of a corner (|x| and |y| within w
// in clip space), so that no car inside it is in view: one side of the view has it all outside.
[[nodiscard]] bool OutOfView(const RouteBox& box, const glm::mat4& viewProjection);

}  // namespace courier
