/*
 * Switches a rider's ragdoll bodies between held and limp, both through SetHeld. The start holds
 * them; a contact with a car schedules the release, which reaches the registered instance.
 * Validate reports the list entries that SetHeld would pass over or switch only in part.
 */
#include "game/control/character.h"

namespace game {

platform::Ref<Character> Character::instance;

platform::ClassDef Character::Describe() {
  return platform::Describe<Character>(
             "Character",
             "A rider with a ragdoll, held from its first frame; a rider touching a \"Car\" makes "
             "the first rider go limp 1 s later.")
      .Field(
          "ragDoll", &Character::ragDoll,
          "The rider's bodies: held (kinematic, triggers) from its first frame, let go when limp.")
      .Op("ActiveRagDoll", &Character::ActiveRagDoll)
      .Op("DeactiveRagDoll", &Character::DeactiveRagDoll);
}

void Character::Validate(std::vector<std::string>& problems) const {
  for (size_t i = 0; i < ragDoll.size(); ++i) {
    const std::string where = "ragDoll/" + std::to_string(i);
    if (!ragDoll[i]) {
      problems.push_back(where + ": not set");
    } else if (!ragDoll[i]->object().Get<platform::Volume>()) {
      problems.push_back(where + ": \"" + ragDoll[i]->object().path() + "\" has no Volume");
    }
  }
}

void Character::OnCreated() {
  if (!instance) instance = this;
}

void Character::OnStart() {
  DeactiveRagDoll();
}

// The call goes to the registered rider, whichever rider touched the car.
void Character::OnContactBegin(platform::Volume& other) {
  if (!other.object().CompareTag("Car")) return;
  // The method is named by a string, so a rename must reach this line as well as the Op entry in
  // Describe. Several contacts may each schedule a call; repeating SetHeld(false) just sets the
  // same values again.
  if (Character* rider = instance.get()) world().Invoke(*rider, "ActiveRagDoll", 1.0);
}

void Character::ActiveRagDoll() {
  SetHeld(false);
}

void Character::DeactiveRagDoll() {
  SetHeld(true);
}

void Character::SetHeld(bool held) {
  // The length is read anew before each entry.
  for (size_t i = 0; i < ragDoll.size(); ++i) {
    platform::RigidBody* body = ragDoll[i].get();
    if (!body) continue;
    body->SetKinematic(held);
    // A body without a Volume still has its kinematic state switched.
    if (auto* volume = body->object().Get<platform::Volume>()) volume->SetTrigger(held);
  }
}

}  // namespace game
