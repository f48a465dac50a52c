#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

// Shows the car model chosen under "SelectedDog" and records newly cleared levels before
// moving on to the next scene.
class PlayerSelected final : public platform::Behaviour {
 public:
  int32_t currentCarIndex = 0;
  std::vector<platform::Ref<platform::Object>> cars;

  void OnStart() override;

  void LevelCleared();

  void Validate(std::vector<std::string>& problems) const override;
  static platform::ClassDef Describe();
};

}  // namespace game
