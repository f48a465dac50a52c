#include "game/run/crash_impact.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "game/control/cam_follower.h"
#include "game/control/character.h"
#include "game/control/game_manager.h"
#include "game/run/vehicle.h"
#include "platform/media/particle_effect.h"
#include "platform/motion/path_follower.h"
#include "platform/motion/tweens.h"
#include "platform/physics/rigid_body.h"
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
             "true: a crash holds the rigs still until a respawn; false: no hold.")
      .Field("burst", &CrashImpact::burst,
             "The effect template played where a car hits the vehicle; empty: none.")
      .Field("joltMeters", &CrashImpact::joltMeters,
             "How far the vehicle is shoved away from the car that hits it, springing back.")
      .Field("joltSeconds", &CrashImpact::joltSeconds, "How long the shove lasts; 0: none.")
      .Field("throwSpeed", &CrashImpact::throwSpeed,
             "Metres per second at which a crash throws the parcels off the stack.");
}

namespace {

// A volume's box seen from above: centre, unit axes and half extents on the ground plane.
struct GroundBox {
  glm::vec2 centre{0.0f};
  glm::vec2 x{1.0f, 0.0f};
  glm::vec2 z{0.0f, 1.0f};
  glm::vec2 half{0.5f};
};

glm::vec2 Flat(glm::vec3 v) {
  return {v.x, v.z};
}

glm::vec2 Unit(glm::vec2 v) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : glm::vec2(0.0f);
}

GroundBox GroundBoxOf(const platform::Volume& v) {
  const glm::mat4& m = v.node().worldMatrix();
  const glm::vec3 scale = glm::abs(v.node().lossyScale());
  GroundBox b;
  b.centre = Flat(m * glm::vec4(v.center(), 1.0f));
  b.x = Unit(Flat(m[0]));
  b.z = Unit(Flat(m[2]));
  const glm::vec3 size =
      v.shape() == platform::Volume::Shape::Box ? v.size() : glm::vec3(2.0f * v.radius());
  b.half = glm::vec2(size.x * scale.x, size.z * scale.z) * 0.5f;
  return b;
}

float Reach(const GroundBox& b, glm::vec2 along) {
  return b.half.x * std::abs(glm::dot(b.x, along)) + b.half.y * std::abs(glm::dot(b.z, along));
}

}  // namespace

void CrashImpact::OnUpdate() {
  HoldRigs();
  if (joltLeft_ > 0.0f) Jolt(joltLeft_ - world().deltaTime());
  if (shakeLeft_ <= 0.0f || !shaken_) return;
  shakeLeft_ = std::max(0.0f, shakeLeft_ - world().deltaTime());
  const float fade = shakeLeft_ / shakeSeconds;
  // Two unrelated frequencies so the shake does not read as a plain wobble.
  const float t = shakeLeft_ * 60.0f;
  const glm::vec3 jolt{std::sin(t * 1.7f), std::sin(t * 2.3f + 1.0f), 0.0f};
  shaken_->node().SetLocalPosition(cameraRest_ + jolt * (shakeMeters * fade));
}

// A shove away from the car that springs back to where the vehicle stood.
void CrashImpact::Jolt(float seconds) {
  joltLeft_ = std::max(0.0f, seconds);
  const float p = joltSeconds > 0.0f ? 1.0f - joltLeft_ / joltSeconds : 1.0f;
  const float shove = std::sin(3.14159265f * std::sqrt(p)) * (1.0f - p);
  const platform::Node* parent = object().node().parent();
  const glm::vec3 local = parent ? glm::inverse(parent->rotation()) * joltAway_ : joltAway_;
  object().node().SetLocalPosition(joltRest_ + local * (joltMeters * shove));
}

// The rules' own CheckingCarHit throws the parcels, once they are off the stack's anchor.
void CrashImpact::ThrowParcels(glm::vec3 away) {
  Vehicle* vehicle = object().Get<Vehicle>();
  if (!vehicle) vehicle = Vehicle::instance.get();
  if (!vehicle || vehicle->boxList.empty()) return;
  for (const auto& parcel : vehicle->boxList) {
    if (parcel) parcel->node().SetParent(nullptr);
  }
  vehicle->CheckingCarHit();
  float spread = -1.0f;
  for (const auto& parcel : vehicle->boxList) {
    auto* body = parcel ? parcel->Get<platform::RigidBody>() : nullptr;
    if (!body || body->isKinematic()) continue;
    const glm::vec3 side{-away.z, 0.0f, away.x};
    body->SetVelocity((away + side * (0.5f * spread) + glm::vec3(0, 1.2f, 0)) * throwSpeed);
    spread = spread >= 1.0f ? -1.0f : spread + 0.5f;
  }
}

void CrashImpact::Burst(const platform::Object& car) {
  if (!burst) return;
  const glm::vec3 at = (car.node().position() + object().node().position()) * 0.5f;
  platform::Object& effect =
      world().Instantiate(burst, at + glm::vec3(0, 1.0f, 0), glm::quat(1, 0, 0, 0));
  platform::PlayEffects(effect);
}

// departure: crash-punch
// The car is out of the vehicle before this frame is drawn: the knock begins at the touch.
void CrashImpact::PushOut(platform::Object& car, const platform::Volume& other) {
  const auto* mine = object().Get<platform::Volume>();
  if (!mine) return;
  const GroundBox a = GroundBoxOf(*mine), b = GroundBoxOf(other);
  const glm::vec2 away = Unit(b.centre - a.centre);
  const float depth = Reach(a, away) + Reach(b, away) - glm::dot(b.centre - a.centre, away);
  if (depth > 0.0f) {
    car.node().SetPosition(car.node().position() + glm::vec3(away.x, 0.0f, away.y) * depth);
  }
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
  PushOut(car, other);
  KnockAside(car);
  if (!crashed_) {
    ShakeCamera();
    Burst(car);
    glm::vec3 away = object().node().position() - car.node().position();
    away.y = 0.0f;
    joltAway_ = glm::length(away) > 1e-3f ? glm::normalize(away) : glm::vec3(0.0f);
    joltRest_ = object().node().localPosition();
    Jolt(joltSeconds);
    ThrowParcels(joltAway_);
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
