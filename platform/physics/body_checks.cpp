// The scene-file checks of volumes and rigid bodies: what would otherwise be noticed only while
// playing, when the physics replaces the value with a stand-in.
#include <cstdio>

#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"

namespace platform {
namespace {

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

void NeedPositive(const char* field, float v, std::vector<std::string>& problems) {
  if (v > 0.0f) return;
  problems.push_back(std::string(field) + ": must be more than 0, got " + Number(v));
}

}  // namespace

void Volume::Validate(std::vector<std::string>& problems) const {
  switch (shape_) {
    case Shape::Box:
      if (size_.x <= 0.0f || size_.y <= 0.0f || size_.z <= 0.0f) {
        problems.push_back("size: every extent must be more than 0, got [" + Number(size_.x) +
                           ", " + Number(size_.y) + ", " + Number(size_.z) + "]");
      }
      return;
    case Shape::Sphere:
      NeedPositive("radius", radius_, problems);
      return;
    case Shape::Capsule:
      NeedPositive("radius", radius_, problems);
      NeedPositive("height", height_, problems);
      return;
  }
}

void RigidBody::Validate(std::vector<std::string>& problems) const {
  NeedPositive("mass", mass_, problems);
}

}  // namespace platform
