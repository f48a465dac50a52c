/*
 * Shows one vehicle model out of a list and records progress, both through the store. OnStart
 * settles the index first, then the models, then creates the two progress values where they are
 * missing. LevelCleared goes through RecordLevelCleared, a free function over the world, so
 * recording needs no PlayerSelected object.
 */
#include "game/flow/player_selected.h"

#include <string>

#include "platform/core/world.h"
#include "platform/store/store.h"

namespace game {

platform::ClassDef PlayerSelected::Describe() {
  return platform::Describe<PlayerSelected>(
             "PlayerSelected", "Shows the chosen vehicle skin and records cleared levels.")
      .Field("currentCarIndex", &PlayerSelected::currentCarIndex,
             "Replaced on its first frame by \"SelectedDog\" (0 when out of range).")
      .Field("cars", &PlayerSelected::cars,
             "One vehicle model per skin; only the one under \"SelectedDog\" is shown.")
      .Op("LevelCleared", &PlayerSelected::LevelCleared);
}

void PlayerSelected::Validate(std::vector<std::string>& problems) const {
  if (cars.empty()) problems.push_back("cars: needs at least one car model");
  for (size_t i = 0; i < cars.size(); ++i) {
    if (!cars[i]) problems.push_back("cars: entry " + std::to_string(i) + " names no object");
  }
}

void PlayerSelected::OnStart() {
  platform::Store& store = world().Get<platform::Store>();
  currentCarIndex = store.GetInt("SelectedDog", 0);
  // departure: selection-out-of-range
  // The selector writes "SelectedDog" from its own list of skins; an index this level has no
  // model for shows model 0 rather than reading past the list.
  if (currentCarIndex < 0 || currentCarIndex >= static_cast<int32_t>(cars.size())) {
    currentCarIndex = 0;
  }
  // Hides all before showing one, so the result does not depend on which models the scene left
  // active.
  for (auto& car : cars) car->SetActive(false);
  cars[static_cast<size_t>(currentCarIndex)]->SetActive(true);
  // Written only when absent, so progress from earlier levels is kept.
  if (!store.HasKey("LevelCleared")) store.SetInt("LevelCleared", 0);
  if (!store.HasKey("LevelClearedCount")) store.SetInt("LevelClearedCount", 0);
}

// The result of the recording is ignored: a replayed level moves on to the next scene too.
void PlayerSelected::LevelCleared() {
  RecordLevelCleared(world());
  world().RequestSceneLoad(world().activeSceneIndex() + 1);
}

bool RecordLevelCleared(platform::World& world) {
  platform::Store& store = world.Get<platform::Store>();
  const int32_t cleared = store.GetInt("LevelCleared", 0);
  const int32_t index = world.activeSceneIndex();
  const int32_t count = store.GetInt("LevelClearedCount", 0);
  // With 3 stored, clearing scene 4 stores 4 and adds one to the count; clearing scene 4 again, or
  // scene 2, changes nothing.
  if (index <= cleared) return false;
  store.SetInt("LevelCleared", index);
  store.SetInt("LevelClearedCount", count + 1);
  world.log().Write("level cleared count" + std::to_string(store.GetInt("LevelClearedCount", 0)));
  return true;
}

}  // namespace game
