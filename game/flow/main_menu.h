#pragma once
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

// The loader scene's behaviour: on its first frame it opens the level saved under "level", or
// a random level once the player has reached the last one.
class MainMenu final : public platform::Behaviour {
 public:
  void OnStart() override;

  static platform::ClassDef Describe();
};

}  // namespace game
