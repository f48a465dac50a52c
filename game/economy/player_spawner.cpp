/*
 * Turns the stored gun selection into a visible model. OnCreated publishes the object through the
 * shared `instance`, and OnStart later asks GameData for the gun value and activates the model at
 * that position, so the list order has to match the enumeration.
 */
#include "game/economy/player_spawner.h"

#include "game/economy/game_data.h"
#include "platform/core/world.h"

namespace game {

platform::Ref<PlayerSpawner> PlayerSpawner::instance;

platform::ClassDef PlayerSpawner::Describe() {
  return platform::Describe<PlayerSpawner>(
             "PlayerSpawner",
             "Shows the model of the stored gun; the shop shows later choices through it.")
      .Field("gunPrefabs", &PlayerSpawner::gunPrefabs,
             "One gun model per gun in GunNames order; the stored gun's shows on its first frame.");
}

void PlayerSpawner::Validate(std::vector<std::string>& problems) const {
  const size_t guns = static_cast<size_t>(MemberCount<GunNames>());
  if (gunPrefabs.size() != guns) {
    problems.push_back("gunPrefabs: needs " + std::to_string(guns) +
                       " gun models in enumeration order, has " +
                       std::to_string(gunPrefabs.size()));
  }
}

// With several spawners, the one created last is the one `instance` refers to.
void PlayerSpawner::OnCreated() {
  instance = this;
}

void PlayerSpawner::OnStart() {
  if (!GameData::Instance) return;
  // departure: selection-out-of-range
  // A stored gun that is no member (the store was edited) shows no model rather than reading
  // past the list.
  const int32_t gun = GameData::Instance->GetGun();
  // The bound is the list's own length: with 3 models, values 0 to 2 pass and 3 shows nothing.
  if (gun < 0 || gun >= static_cast<int32_t>(gunPrefabs.size())) return;
  gunPrefabs[static_cast<size_t>(gun)]->SetActive(true);
}

}  // namespace game
