#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/template.h"
#include "platform/core/world.h"

namespace game {

// Makes a car contact of the delivery vehicle read as a crash, beside the vehicle's own car rule
// (which schedules the failure and plays the crash cue): the car that hit is knocked aside and
// stops, the vehicle and camera rigs hold still until a respawn, the camera shakes briefly, and
// the registered rider goes limp 1 s later as a rider touching the car would. The rules'
// timings are untouched: limp after 1 s, the failure 1.6 s after the contact.
class CrashImpact final : public platform::Behaviour {
 public:
  float knockMeters = 2.5f;  // how far the car is pushed away from the vehicle
  float knockSeconds = 0.35f;
  float shakeMeters = 0.25f;  // the camera's largest offset, fading to none
  float shakeSeconds = 0.5f;
  bool holdRigs = true;         // hold the rigs still from a crash until a respawn
  platform::TemplateRef burst;  // played where the car hits
  float joltMeters = 0.35f;     // how far the vehicle is shoved away from the car, springing back
  float joltSeconds = 0.4f;
  float throwSpeed = 4.0f;  // metres per second the parcels fly off the stack at

  static platform::ClassDef Describe();

  void OnUpdate() override;
  void OnContactBegin(platform::Volume& other) override;

  [[nodiscard]] bool crashed() const { return crashed_; }
  // The car of the first crash, while it lives.
  [[nodiscard]] platform::Object* car() const { return car_.get(); }

 private:
  void HoldRigs();
  void PushOut(platform::Object& car, const platform::Volume& other);
  void KnockAside(platform::Object& car);
  void ShakeCamera();
  void Jolt(float seconds);
  void ThrowParcels(glm::vec3 away);
  void Burst(const platform::Object& car);

  bool crashed_ = false;
  bool holding_ = false;
  int respawnsAtCrash_ = 0;  // GameManager's count when the hold began
  platform::Ref<platform::Object> car_;
  float shakeLeft_ = 0.0f;  // scaled seconds
  platform::Ref<platform::Object> shaken_;
  glm::vec3 cameraRest_{0.0f};
  float joltLeft_ = 0.0f;  // scaled seconds
  glm::vec3 joltRest_{0.0f};
  glm::vec3 joltAway_{0.0f};  // unit, on the ground: from the car towards the vehicle
};

}  // namespace game
