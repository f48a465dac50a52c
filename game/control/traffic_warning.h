#pragma once
#include <vector>

#include "game/control/traffic.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

// The edge warning of the in-level interface: while a car out of the camera's view would meet the
// vehicle if it drove on now or within `window` seconds (judged over `lookAhead` seconds of
// driving), the arrow on its side of the screen shows, so that no car comes from where the
// player could not see it.
class TrafficWarning final : public platform::Behaviour {
 public:
  platform::Ref<platform::Object> left;
  platform::Ref<platform::Object> right;
  float lookAhead = 3.0f;
  float window = 1.5f;

  static platform::ClassDef Describe();
  void Validate(std::vector<std::string>& problems) const override;
  void OnUpdate() override;

  // The level's active warning, or null.
  [[nodiscard]] static const TrafficWarning* Find(const platform::World& world);

  // Whether the arrow of a side (-1 left, +1 right) shows now.
  [[nodiscard]] bool warns(int side) const { return side < 0 ? warnLeft_ : warnRight_; }

 private:
  platform::LifeId level_{};  // the GameManager `traffic_` belongs to
  Traffic traffic_;
  std::vector<size_t> near_;  // this frame's cars worth judging, kept to avoid allocating
  bool warnLeft_ = false;
  bool warnRight_ = false;
};

}  // namespace game
