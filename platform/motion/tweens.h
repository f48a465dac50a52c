#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/hook.h"
#include "platform/core/lifetime.h"

namespace platform {

class Object;
class World;

// Moves objects' world positions towards fixed points over time: a parcel flying onto the
// stack, a coin to the counter. A service: the constructor provides it to the world
// (world.Find<Tweens>()) and hooks it into the Update stage, which runs before the behaviours'
// per-frame callbacks, so a tween started during frame N first moves in frame N+1.
//
// Tweens run on scaled time (at time scale 0 they wait). Each update sets the world position,
// so a tween keeps its course when the object is re-parented meanwhile; it does not follow the
// target if that moves later. A tween whose object has died is dropped silently.
//
// It may go before or after its World.
class Tweens {
 public:
  explicit Tweens(World& world);
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // Moves `object` from its world position now to `worldTarget` over `duration` scaled
  // seconds, easing out (fast start, gentle arrival); it is exactly at the target when the
  // duration is over, not before. Replaces a tween already running on the object. A duration
  // of 0 or less places it at once.
  void MoveTo(Object& object, glm::vec3 worldTarget, float duration);
  [[nodiscard]] size_t activeCount() const { return active_.size(); }

 private:
  struct Tween {
    Ref<Object> target;
    glm::vec3 from;
    glm::vec3 to;
    double elapsed;
    double duration;
  };
  void Update(double scaledSeconds);

  std::vector<Tween> active_;
  Hook provided_;
  Hook stage_;
};

}  // namespace platform
