#pragma once
#include <cstdint>
#include <optional>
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

class AnimatorCulling;
class Node;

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
//
// With an AnimatorCulling service in the World, an animator whose bones hold only drawn things
// writes them only while a camera may see them (see there); events, states and the clock go on
// unseen, and the pose written on coming into view, or before an event calls its operation, is
// the one every frame's writing would have left. `alwaysAnimate` writes them every frame.
// Unseen and with nothing but its clock to move (no blend, no events in its state, no
// parameter changed), it sleeps out of the frame's pass until seen, moved, changed or read,
// and then replays the clock of each frame it slept through with that frame's time step.
class Animator final : public Behaviour {
 public:
  static ClassDef Describe();
  static constexpr float kBlendSeconds = 0.15f;

  Animator() = default;
  Animator(const Animator&) = delete;
  Animator& operator=(const Animator&) = delete;
  ~Animator() override;

  // ---- fields ----
  std::vector<std::string> parameters;  // the declared boolean parameters, all false at start
  std::vector<AnimState> states;
  bool alwaysAnimate = false;  // writes the bones every frame, seen or not

  void OnStart() override;
  void OnUpdate() override;
  void OnActivationChanged() override;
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
  // Whether its bones wait for a viewer: written only when seen or read.
  [[nodiscard]] bool culled() const { return culling_ != nullptr; }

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
    int track = -1;         // index of its track in the active state, or -1
    float farthest = 0.0f;  // metres of its parent's space the keys move it, at most
  };
  // The nearest node above some bones that no state moves, and how far from it those bones
  // and what hangs from them can reach, whatever the states do.
  struct Anchor {
    Ref<Object> object;
    float reach = 0.0f;
    uint64_t stamp = 0;  // the node's change stamp when `at` was read
    glm::vec3 at{0.0f};
  };
  friend class AnimatorCulling;
  void Bind();
  // Joins the World's culling when every bone holds only drawn things.
  void JoinCulling();
  [[nodiscard]] const Bound* BoneAt(const Node& node) const;
  // How far what hangs from `node`, its own drawn parts too, can reach from it (in its own
  // units), whatever the states do: rotations keep each child at its distance, keys move a
  // bone by at most its `farthest`. None when something there may read the pose.
  [[nodiscard]] std::optional<float> ReachBelow(const AnimatorCulling& culling,
                                                const Node& node) const;
  // The reach from `child`'s parent of the child and of what reaches `below` from it.
  [[nodiscard]] float Hung(const Node& child, float below) const;
  // One frame's step of the clock; the state time to pose.
  float Tick(float dt);
  // Whether the next frames, unseen, would change nothing but the clock.
  [[nodiscard]] bool CanSleep() const;
  // The last frame whose turn of the pass has gone by.
  [[nodiscard]] uint64_t LastTurn() const;
  // Whether its bones wait for a pose: one it made, or one of a frame it slept through.
  [[nodiscard]] bool Behind() const;
  // Replays the clock of the frames slept through whose turn has passed.
  void CatchUp();
  // Back into the frame's pass, the clock caught up.
  void Wake();
  [[nodiscard]] int SelectState();
  void Enter(int state, bool blend);
  // This frame's pose: written now when seen, else kept to be written when seen or read.
  void Pose(float stateTime);
  // Writes the last frame's pose, if it is still waiting.
  void Flush();
  [[nodiscard]] bool InView();
  // Events of the active state with a time in [from, to); stops if one destroys the animator.
  void FireEvents(double from, double to);
  [[nodiscard]] const std::vector<AnimState>& playing() const { return *playing_; }
  // The state it plays, or null: none chosen, or an index past the states.
  [[nodiscard]] const AnimState* Active() const {
    return current_ >= 0 && static_cast<size_t>(current_) < playing().size()
               ? &playing()[static_cast<size_t>(current_)]
               : nullptr;
  }

  // First, within the bytes the frame's pass asks for ahead of each update: what a frame
  // unseen reads.
  SharedStates playing_;  // `states` as read on the first frame, shared with equal animators
  AnimatorCulling* culling_ = nullptr;
  Anchor anchor_;
  int current_ = -1;
  int selected_ = -1;
  bool reselect_ = true;  // a parameter changed since `selected_`
  bool entered_ = false;
  bool blending_ = false;
  // The waiting pose: the last frame's state time and blend weight, and whether any frame since
  // the last writing blended (so nodes no state moves are written too).
  bool stale_ = false;
  bool staleBlend_ = false;
  float staleTime_ = 0.0f;
  float staleWeight_ = 1.0f;
  float blendTime_ = 0.0f;
  double time_ = 0.0;  // seconds into the active state

  std::vector<Value> values_;
  std::vector<Bound> bound_;
  std::vector<std::vector<int>> trackTargets_;  // [state][track]: index into bound_, or -1
  std::vector<Anchor> moreAnchors_;             // of bones under other nodes, rarely any
  size_t cullSlot_ = 0;                         // in the culling's list
  // While asleep: the first frame it missed, its places in the culling's lists and grid, and
  // whether the culling's watch still tells of its anchor's moves (through a bone).
  bool asleep_ = false;
  bool anchorWatched_ = false;
  uint64_t sleptAt_ = 0;
  uint64_t cell_ = 0;
  size_t sleepSlot_ = 0;
  size_t cellSlot_ = 0;
  size_t lostSlot_ = SIZE_MAX;  // in the culling's list of those whose watch was lost
};

// Content faults of an animator whose object tree is built, each as "field path: what", e.g.
// `states/1/when: no parameter named "jump"` or `states/0/tracks/2/node: no child "ArmX"`.
[[nodiscard]] std::vector<std::string> CheckAnimator(const Animator& animator);

}  // namespace platform
