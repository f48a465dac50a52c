#include "platform/scene/scene_link.h"

#include <cstdio>

#include "platform/core/world.h"

namespace platform {

ClassDef SceneLink::Describe() {
  return platform::Describe<SceneLink>("SceneLink")
      .Field("scene", &SceneLink::scene)
      .Op("Open", &SceneLink::Open);
}

void SceneLink::Open() {
  if (!world().RequestSceneLoad(scene)) {
    std::fprintf(stderr, "%s: no scene named \"%s\"\n", object().path().c_str(), scene.c_str());
  }
}

}  // namespace platform
