/*
 * Hands the registry the description that SceneLink gives of itself.
 */
#include "platform/scene/scene_classes.h"

#include "platform/scene/scene_link.h"

namespace platform {

void RegisterSceneClasses(Registry& registry) {
  registry.Add(SceneLink::Describe());
}

}  // namespace platform
