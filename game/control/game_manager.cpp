/*
 * Turns the held pointer into motion: each update writes the same state to the path followers of
 * both rigs and to the riders' animators, then lets a hit flag override the followers for that
 * frame. The hit flag, isStart and the respawn positions are public state that can change between
 * updates. VehiHitPos respawns at once, each time it is called, while ClonePop waits, unlocks
 * driving and respawns at most once. Both share the clone helper and the respawns_ count.
 */
#include "game/control/game_manager.h"

#include "game/flow/in_game_ui.h"
#include "game/flow/sound_manager.h"
#include "platform/media/input.h"
#include "platform/motion/path_follower.h"

namespace game {
namespace {
// Riders beyond the sixth ANIMATOR entry are never driven.
constexpr size_t kRiders = 6;

void SetMoving(const std::vector<platform::Ref<platform::Animator>>& riders, bool moving);
void SetFollowerRunning(const platform::Ref<platform::Object>& rig, bool running);
bool AtRouteEnd(const platform::Ref<platform::Object>& rig);
void CloneVehicleAt(platform::World& world, const platform::TemplateRef& vehicle,
                    platform::Object& rig, glm::vec3 position);
}  // namespace

platform::Ref<GameManager> GameManager::instance;

platform::ClassDef GameManager::Describe() {
  return platform::Describe<GameManager>("GameManager",
                                         "Hold-to-drive: runs both rigs' path followers while the "
                                         "pointer is held and sets \"move\" on the six riders.")
      .Field("newVehicle", &GameManager::newVehicle,
             "Template cloned into the vehicle rig at hitPos on a respawn; empty: no clone.")
      .Field("vehicleParent", &GameManager::vehicleParent,
             "The vehicle rig: its PathFollower runs while the pointer is held.")
      .Field("cameraParent", &GameManager::cameraParent,
             "The camera rig: its PathFollower runs with the vehicle's.")
      .Field(
          "hitPos", &GameManager::hitPos,
          "Where a respawn puts the vehicle rig; each parcel pickup sets it to the rig's position.")
      .Field(
          "camPos", &GameManager::camPos,
          "Where a respawn puts the camera rig; each parcel pickup sets it to the rig's position.")
      .Field("n", &GameManager::n, "Counts ClonePop's respawns; not read by any rule.")
      .Field("isVehicleHitCar", &GameManager::isVehicleHitCar,
             "true: the rigs stop this frame, then it clears; CrashImpact sets it while a crash "
             "holds.")
      .Field("isOnce", &GameManager::isOnce,
             "true once ClonePop has respawned: it respawns at most once.")
      .Field("isStart", &GameManager::isStart,
             "true: holding does not drive until ClonePop clears it, 2.5 s on.")
      .Field("ANIMATOR", &GameManager::ANIMATOR,
             "Rider animators, six at least: \"move\" while driving, \"throwRight\" at delivery "
             "points.")
      .Op("VehiHitPos", &GameManager::VehiHitPos)
      .Op("ClonePop", &GameManager::ClonePop);
}

void GameManager::Validate(std::vector<std::string>& problems) const {
  if (ANIMATOR.size() < kRiders) {
    problems.push_back("ANIMATOR: needs at least 6 animators, has " +
                       std::to_string(ANIMATOR.size()));
  }
  // Only the first six entries are checked, as SetMoving drives no others: of eight animators,
  // entries 6 and 7 may be unset without a report.
  for (size_t i = 0; i < ANIMATOR.size() && i < kRiders; ++i) {
    const std::string where = "ANIMATOR/" + std::to_string(i);
    if (!ANIMATOR[i]) {
      problems.push_back(where + ": not set");
      continue;
    }
    for (const char* parameter : {"move", "throwRight"}) {
      if (!ANIMATOR[i]->HasParameter(parameter)) {
        problems.push_back(where + ": the animator has no parameter \"" + parameter + "\"");
      }
    }
  }
  auto needFollower = [&](const platform::Ref<platform::Object>& rig, const char* field) {
    if (!rig) {
      problems.push_back(std::string(field) + ": needs the rig node");
    } else if (!rig->Get<platform::PathFollower>()) {
      problems.push_back(std::string(field) + ": \"" + rig->path() + "\" has no PathFollower");
    }
  };
  needFollower(vehicleParent, "vehicleParent");
  needFollower(cameraParent, "cameraParent");
}

void GameManager::OnCreated() {
  if (!instance) instance = this;
}

void GameManager::OnUpdate() {
  const platform::Input* input = world().Find<platform::Input>();
  // The button first: isStart is read only while it is held.
  const bool driving = input && input->primaryHeld() && !isStart;
  // Copied before the flag is cleared below; otherwise the last line of this method could not tell
  // a stopped frame from a driving one.
  const bool stoppedByHit = isVehicleHitCar;
  if (driving) {
    SetMoving(ANIMATOR, true);
    SetRunning(true);
    if (InGameUI* hud = InGameUI::instance.get(); hud && hud->help) hud->help->SetActive(false);
  } else {
    SetMoving(ANIMATOR, false);
    SetRunning(false);
  }
  // This comes after the hold logic, so it wins over the SetRunning(true) above. The flag lasts
  // one update: with the pointer still held, the next update starts the followers again unless the
  // flag has been set anew. The riders' "move" stays as it was set.
  if (isVehicleHitCar) {
    SetRunning(false);
    isVehicleHitCar = false;
  }
  // The call is repeated in each driving frame; a hit or the end of the vehicle's route leaves it
  // out even while the pointer is held.
  if (driving && !stoppedByHit && !AtRouteEnd(vehicleParent)) SoundManager::KeepEngineRunning();
}

// The clone is placed before the rig moves, so it is carried along with the rig's move and turn.
void GameManager::VehiHitPos() {
  // Needs both rigs set, as Validate demands; only the template may be empty. Unlike ClonePop this
  // neither reads nor sets isOnce, so each call respawns.
  CloneVehicleAt(world(), newVehicle, *vehicleParent, hitPos);
  vehicleParent->node().SetPosition(hitPos);
  cameraParent->node().SetPosition(camPos);
  vehicleParent->node().SetEulerAngles({0.0f, 0.0f, 0.0f});
  cameraParent->node().SetEulerAngles({0.0f, 0.0f, 0.0f});
  ++respawns_;
  world().log().Write("hit function");
}

void GameManager::ClonePop() {
  world().StartSequence(*this, ClonePopSequence());
}

// Here the rig moves first, so the new vehicle ends exactly at hitPos; at most one respawn.
platform::Sequence GameManager::ClonePopSequence() {
  // isStart is cleared after the wait even when the one respawn has been used up. isOnce is tested
  // after the wait too, so of two sequences waiting together only the first to wake respawns.
  co_await platform::WaitSeconds{2.5};
  isStart = false;
  if (!isOnce) {
    vehicleParent->node().SetPosition(hitPos);
    cameraParent->node().SetPosition(camPos);
    vehicleParent->node().SetEulerAngles({0.0f, 0.0f, 0.0f});
    cameraParent->node().SetEulerAngles({0.0f, 0.0f, 0.0f});
    CloneVehicleAt(world(), newVehicle, *vehicleParent, hitPos);
    isOnce = true;
    ++n;
    ++respawns_;
  }
  world().log().Write("hit function");
}

void GameManager::SetRunning(bool running) {
  SetFollowerRunning(vehicleParent, running);
  SetFollowerRunning(cameraParent, running);
}

namespace {

void SetMoving(const std::vector<platform::Ref<platform::Animator>>& riders, bool moving) {
  // Both limits matter: a list of four drives four riders, a list of eight drives six.
  for (size_t i = 0; i < kRiders && i < riders.size(); ++i) {
    if (platform::Animator* a = riders[i].get()) a->SetBool("move", moving);
  }
}

// Looked up at every write: nothing is cached.
void SetFollowerRunning(const platform::Ref<platform::Object>& rig, bool running) {
  if (!rig) return;
  if (auto* follower = rig->Get<platform::PathFollower>()) follower->SetRunning(running);
}

bool AtRouteEnd(const platform::Ref<platform::Object>& rig) {
  const auto* follower = rig ? rig->Get<platform::PathFollower>() : nullptr;
  // A rig without a follower counts as being at the end, so no engine sound is kept up for it. A
  // distance past the length ends the route too.
  return !follower || follower->distance() >= follower->length();
}

// A level without a respawn template clones nothing rather than failing.
void CloneVehicleAt(platform::World& world, const platform::TemplateRef& vehicle,
                    platform::Object& rig, glm::vec3 position) {
  if (!vehicle) return;
  platform::Object& clone = world.Instantiate(vehicle);
  // The parent is set first and the position last, so the clone stands at the given point whatever
  // the parenting did to its place.
  clone.node().SetParent(&rig.node(), true);
  clone.node().SetPosition(position);
}

}  // namespace

}  // namespace game
