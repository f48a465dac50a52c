/*
 * Describe ties the scene name and Open to fixed strings, and Open hands the stored name to the
 * object's world.
 */
#include "platform/scene/scene_link.h"

#include "platform/core/errors.h"
#include "platform/core/world.h"

namespace platform {

ClassDef SceneLink::Describe() {
  return platform::Describe<SceneLink>("SceneLink", "Opens a scene by name (for menu buttons).")
      .Field(
          "scene", &SceneLink::scene,
          "The name of the scene Open loads, e.g. \"Shop\"; an unknown name is reported on Open.")
      .Op("Open", &SceneLink::Open);
}

void SceneLink::Open() {
  // Open returns nothing, so a refused name shows only in this report, where the object's path
  // tells which link holds it.
  if (!world().RequestSceneLoad(scene)) {
    ReportErrorF("%s: no scene named \"%s\"", object().path().c_str(), scene.c_str());
  }
}

}  // namespace platform
