#pragma once
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace game {

// Only registers its instance, so that level content carrying it loads; nothing reads it.
class CamParent : public platform::Behaviour {
 public:
  static platform::Ref<CamParent> instance;

  static platform::ClassDef Describe();

  void OnCreated() override;
};

}  // namespace game
