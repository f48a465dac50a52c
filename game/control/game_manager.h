#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/registry.h"
#include "platform/core/sequence.h"
#include "platform/core/world.h"
#include "platform/motion/animator.h"

namespace game {

// The drive controller: while the primary pointer is held both path followers run and the
// riders move. It also keeps the respawn point that the vehicle's pickups record.
class GameManager : public platform::Behaviour {
 public:
  platform::TemplateRef newVehicle;
  platform::Ref<platform::Object> vehicleParent;
  platform::Ref<platform::Object> cameraParent;
  glm::vec3 hitPos{0.0f};
  glm::vec3 camPos{0.0f};
  int32_t n = 0;
  bool isVehicleHitCar = false;
  bool isOnce = false;
  bool isStart = false;
  std::vector<platform::Ref<platform::Animator>> ANIMATOR;

  static platform::Ref<GameManager> instance;

  static platform::ClassDef Describe();
  void Validate(std::vector<std::string>& problems) const override;

  void OnCreated() override;
  void OnUpdate() override;

  void VehiHitPos();

  // How many vehicles VehiHitPos and ClonePop have put back on the route in this level.
  [[nodiscard]] int respawns() const { return respawns_; }

 private:
  // Starts the timed sequence ClonePop; content reaches it by name, as an animation event.
  void ClonePop();
  platform::Sequence ClonePopSequence();
  void SetRunning(bool running);

  int respawns_ = 0;
};

}  // namespace game
