#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/registry.h"
#include "platform/core/sequence.h"
#include "platform/core/world.h"
#include "platform/motion/animator.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"

namespace game {

// The delivery vehicle: what its trigger volume does with the tagged objects of the route
// (parcels, the cash-in gate, cars, stair steps, the ground, the ten delivery points) and the
// stair finale. It never moves the vehicle itself; GameManager drives the rig.
class Vehicle : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::Object>> boxList;
  platform::Ref<platform::Object> boxPlacement;
  platform::Ref<platform::Object> stockPlacement;
  platform::Ref<platform::Object> cameraPlacement;

 private:
  glm::vec3 hitPos{0.0f};
  glm::vec3 camPos{0.0f};

 public:
  std::vector<platform::TemplateRef> moneyPoint;
  bool isOnce = false;
  bool isHit = false;
  bool isStep = false;
  float n = 0.0f;
  float k = 0.0f;
  std::vector<platform::Ref<platform::RigidBody>> ragDoll;
  std::vector<platform::Ref<platform::Object>> papers;
  std::vector<platform::Ref<platform::Object>> target;
  platform::Ref<platform::Object> newparent;
  std::vector<platform::Ref<platform::Object>> particlesystem;
  std::vector<platform::Ref<platform::Animator>> receiverAnmtr;

  static platform::Ref<Vehicle> instance;

  static platform::ClassDef Describe();
  void Validate(std::vector<std::string>& problems) const override;

  void OnCreated() override;
  void OnUpdate() override;
  void OnContactBegin(platform::Volume& other) override;
  void OnContactEnd(platform::Volume& other) override;

  void CheckingCarHit();

  // Whether a stair start has detached both stacks from the vehicle in this level.
  [[nodiscard]] bool stacksLeft() const { return stacksLeft_; }

 private:
  void PickUp(platform::Object& parcel);
  void CashIn(platform::Object& gate);
  void HitCar();
  void StartStairs();
  void ReachGround();
  void Deliver(int point);
  // The timed sequences wtconfeti (point 0) and wtconfeti1 to wtconfeti9 (points 1 to 9).
  platform::Sequence wtconfeti(int point);

  bool stacksLeft_ = false;
};

}  // namespace game
