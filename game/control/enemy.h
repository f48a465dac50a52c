#pragma once
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace game {

// No fields and no rules: it exists so that level content carrying it loads.
class Enemy : public platform::Behaviour {
 public:
  static platform::ClassDef Describe();
};

}  // namespace game
