#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

// Shows the model of the stored gun on its first frame; the shop shows later selections
// through it.
class PlayerSpawner final : public platform::Behaviour {
 public:
  static platform::Ref<PlayerSpawner> instance;

  std::vector<platform::Ref<platform::Object>> gunPrefabs;  // by gun value

  void OnCreated() override;
  void OnStart() override;

  void Validate(std::vector<std::string>& problems) const override;
  static platform::ClassDef Describe();
};

}  // namespace game
