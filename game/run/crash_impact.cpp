#include "game/run/crash_impact.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "game/control/cam_follower.h"
#include "game/control/character.h"
#include "game/control/game_manager.h"
#include "platform/motion/path_follower.h"
#include "platform/motion/tweens.h"
#include "platform/physics/volume.h"

namespace game {

platform::ClassDef CrashImpact::Describe() {
  return platform::Describe<CrashImpact>("CrashImpact",
                                         "On the vehicle: knocks a car that hits it aside, holds "
                                         "the rigs until a respawn and shakes the camera.")
      .Field("knockMeters", &CrashImpact::knockMeters,
             "How far a car that hits the vehicle is pushed away, in metres.")
      .Field("knockSeconds", &CrashImpact::knockSeconds, "How long that push takes, in seconds.")
      .Field("shakeMeters", &CrashImpact::shakeMeters,
             "The camera's largest shake offset in metres, fading to none.")
      .Field("shakeSeconds", &CrashImpact::shakeSeconds,
             "How long the camera shakes, in seconds; 0: no shake.")
      .Field("holdRigs", &CrashImpact::holdRigs,
             "true: a crash holds the rigs still until a respawn; false: no hold.");
}

void CrashImpact::OnUpdate() {
  HoldRigs();
  if (shakeLeft_ <= 0.0f || !shaken_) return;
  shakeLeft_ = std::max(0.0f, shakeLeft_ - world().deltaTime());
  const float fade = shakeLeft_ / shakeSeconds;
  // Two unrelated frequencies so the shake does not read as a plain wobble.
  const float t = shakeLeft_ * 60.0f;
  const glm::vec3 jolt{std::sin(t * 1.7f), std::sin(t * 2.3f + 1.0f), 0.0f};
  shaken_->node().SetLocalPosition(cameraRest_ + jolt * (shakeMeters * fade));
}

// departure: crash-impact
void CrashImpact::OnContactBegin(platform::Volume& other) {
  platform::Object& car = other.object();
  if (!car.CompareTag("Car")) return;
  if (GameManager* gm = GameManager::instance.get(); gm && holdRigs) {
    holding_ = true;
    respawnsAtCrash_ = gm->respawns();
    gm->isVehicleHitCar = true;
  }
  KnockAside(car);
  if (!crashed_) {
    ShakeCamera();
    car_ = &car;
    // The car no longer sweeps through the riders, so the rider's own car rule may never see it:
    // the same limp the rule would bring, on the same delay.
    if (Character::instance) world().Invoke(*Character::instance, "ActiveRagDoll", 1.0);
  }
  crashed_ = true;
}

// departure: crash-stop
// The rigs are held through the drive controller's own stop flag, set anew every frame, so that
// holding the pointer after a crash drives nothing; a vehicle put back on the route drives again.
void CrashImpact::HoldRigs() {
  GameManager* gm = GameManager::instance.get();
  if (!holding_ || !gm) return;
  if (gm->respawns() != respawnsAtCrash_) {
    holding_ = false;
    return;
  }
  gm->isVehicleHitCar = true;
}

void CrashImpact::KnockAside(platform::Object& car) {
  if (auto* follower = car.Get<platform::PathFollower>()) follower->SetRunning(false);
  glm::vec3 away = car.node().position() - object().node().position();
  away.y = 0.0f;
  if (glm::length(away) < 1e-3f) return;
  if (auto* tweens = world().Find<platform::Tweens>()) {
    tweens->MoveTo(car, car.node().position() + glm::normalize(away) * knockMeters, knockSeconds);
  }
}

void CrashImpact::ShakeCamera() {
  if (!CamFollower::instance) return;
  shaken_ = &CamFollower::instance->object();
  cameraRest_ = shaken_->node().localPosition();
  shakeLeft_ = shakeSeconds;
}

}  // namespace game
