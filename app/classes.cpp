/*
 * Fills the shared tables that content is read against: engine and game classes go into one
 * registry, sound clips and collision layers into sets of their own. Each call works on the same
 * global objects.
 */
#include "app/classes.h"

#include "game/flow/sound_set.h"
#include "game/game_classes.h"
#include "game/run/collision_layers.h"
#include "platform/media/media_classes.h"
#include "platform/motion/motion_classes.h"
#include "platform/physics/physics_classes.h"
#include "platform/scene/scene_classes.h"

namespace courier {

void RegisterClasses() {
  platform::Registry& registry = platform::Registry::Global();
  platform::RegisterSceneClasses(registry);
  platform::RegisterPhysicsClasses(registry);
  platform::RegisterMotionClasses(registry);
  platform::RegisterMediaClasses(registry);
  game::RegisterGameClasses(registry);
  game::RegisterSoundClips(platform::SoundClipSet::Global());
  game::RegisterCollisionLayers(platform::CollisionLayerSet::Global());
}

}  // namespace courier
