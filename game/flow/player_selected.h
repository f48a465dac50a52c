#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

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

// Records the active scene as cleared when its index is above the stored "LevelCleared": raises
// "LevelCleared" and "LevelClearedCount" and writes "level cleared count" with the new count.
// True when it did (the level was cleared for the first time).
bool RecordLevelCleared(platform::World& world);

}  // namespace game
