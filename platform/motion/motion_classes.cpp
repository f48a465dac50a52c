/*
 * Hands the registry the class definitions of the animator and the path follower.
 */
#include "platform/motion/motion_classes.h"

#include "platform/motion/animator.h"
#include "platform/motion/path_follower.h"

namespace platform {

void RegisterMotionClasses(Registry& registry) {
  registry.Add(Animator::Describe());
  registry.Add(PathFollower::Describe());
}

}  // namespace platform
