#pragma once
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/volume.h"

namespace game {

// A stair step's behaviour. Its contact rule compares the tag and does nothing with it; the
// class exists so that content carrying it loads.
class Step : public platform::Behaviour {
 public:
  static platform::ClassDef Describe();

  void OnContactBegin(platform::Volume& other) override;
};

}  // namespace game
