#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/motion/anim_state.h"
#include "platform/motion/shared_states.h"

namespace platform {

// Plays keyframed states on the descendants of its object, chosen by boolean parameters: a
// rider drives, throws and cheers, a receiver jumps for joy. Scene type "Animator".
//
// Every frame (scaled time, so at time scale 0 the pose holds) the active state is the last
// state whose `when` parameter is true, else the first state without `when`, else none. A new
// state starts at time 0 and its nodes blend from their current pose over kBlendSeconds;
// nodes the new state does not animate blend back to rest and are then left alone. The state
// chosen on the first frame starts without a blend. Rest poses are the nodes' local poses on
// the first frame, and node paths and the states are read then too.
//
// Events call an operation by name on the animator's object (World::CallOperation) during the
// frame in which the state's time reaches their `t`, after that frame's pose is set; a looping
// state fires them again every round. An event may destroy the animator or change parameters;
// a parameter change takes effect on the next frame.
class Animator final : public Behaviour {
 public:
  static ClassDef Describe();
  static constexpr float kBlendSeconds = 0.15f;

  // ---- fields ----
  std::vector<std::string> parameters;  // the declared boolean parameters, all false at start
  std::vector<AnimState> states;

  void OnStart() override;
  void OnUpdate() override;
  void PrefetchUpdate() const override;
  // The content checks of CheckAnimator, reported by the scene loader.
  void Validate(std::vector<std::string>& problems) const override;

  // ---- operations ----
  // Stores the value even for an undeclared name (a content fault that CheckAnimator reports
  // for the `when` of states, not for callers).
  void SetBool(std::string_view name, bool value);
  [[nodiscard]] bool GetBool(std::string_view name) const;
  [[nodiscard]] bool HasParameter(std::string_view name) const;
  // The name of the active state; empty when none is active or before the first frame.
  [[nodiscard]] const std::string& currentState() const;

 private:
  struct Value {
    std::string name;
    bool value;
  };
  // A node that some state animates, with the poses it blends between.
  struct Bound {
    Ref<Object> target;
    glm::vec3 restPosition;
    glm::quat restRotation;
    glm::vec3 fromPosition{0.0f};
    glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int track = -1;  // index of its track in the active state, or -1
  };
  void Bind();
  [[nodiscard]] int SelectState() const;
  void Enter(int state, bool blend);
  void ApplyPose(float stateTime);
  // Events of the active state with a time in [from, to); stops if one destroys the animator.
  void FireEvents(double from, double to);
  [[nodiscard]] const std::vector<AnimState>& playing() const { return *playing_; }

  SharedStates playing_;  // `states` as read on the first frame, shared with equal animators
  std::vector<Value> values_;
  std::vector<Bound> bound_;
  std::vector<std::vector<int>> trackTargets_;  // [state][track]: index into bound_, or -1
  int current_ = -1;
  bool entered_ = false;
  bool blending_ = false;
  double time_ = 0.0;  // seconds into the active state
  float blendTime_ = 0.0f;
};

// Content faults of an animator whose object tree is built, each as "field path: what", e.g.
// `states/1/when: no parameter named "jump"` or `states/0/tracks/2/node: no child "ArmX"`.
[[nodiscard]] std::vector<std::string> CheckAnimator(const Animator& animator);

}  // namespace platform
