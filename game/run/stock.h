#pragma once
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/volume.h"

namespace game {

// A money block. Whenever it touches a stair step it leaves the money stack, settles one unit
// above the step and takes the step away, and the stack climbs a little.
class Stock : public platform::Behaviour {
 public:
  platform::Ref<platform::MeshRenderer> stack;

  static platform::ClassDef Describe();

  void OnStart() override;
  void OnContactBegin(platform::Volume& other) override;
};

// The last block, let go where it is, would hang in the air over the stairs: when it is let go
// straight above a stair step it drops straight down onto it, on top of a block lying there
// under it. Anywhere else it stays where it was let go.
void SettleOnStepBelow(platform::World& world, platform::Object& block);

}  // namespace game
