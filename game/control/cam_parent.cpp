/*
 * Registers the first camera rig marker created as the shared instance; later ones leave a filled
 * reference alone.
 */
#include "game/control/cam_parent.h"

namespace game {

platform::Ref<CamParent> CamParent::instance;

platform::ClassDef CamParent::Describe() {
  return platform::Describe<CamParent>(
      "CamParent", "Marks the camera rig; registers its instance, nothing else.");
}

void CamParent::OnCreated() {
  if (!instance) instance = this;
}

}  // namespace game
