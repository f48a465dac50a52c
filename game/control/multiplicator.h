#pragma once
#include <cstdint>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace game {

// Only registers its instance, so that level content carrying it loads; nothing reads it.
class Multiplicator : public platform::Behaviour {
 public:
  int32_t n = 0;

  static platform::Ref<Multiplicator> instance;

  static platform::ClassDef Describe();

  void OnCreated() override;
};

}  // namespace game
