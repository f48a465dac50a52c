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

// The last block, let go where it is, would hang in the air over the stairs: it drops onto the
// stair step below it instead, on top of the block already there when that step is taken.
void SettleOnStepBelow(platform::World& world, platform::Object& block);

}  // namespace game
