#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/hook.h"
#include "platform/core/node_watch.h"

namespace platform {

class Animator;
class Object;
class World;

// Which animators write their bones this frame. An animator whose bones and everything below
// them are only drawn keeps its clock, its states and its events every frame, but writes its
// bones only while a camera may see them, or when something reads them (BringPosesUpToDate);
// the pose it writes then is the one it would have written, to the bit. Off screen it costs a
// clock step and a distance test: a level's frame stays with what is drawn, however many
// characters stand beyond it. An animator with nothing but its clock to move sleeps out of the
// frame's pass, kept in a grid by its anchor's place; before the update stage those near a
// view wake, and any whose anchor moved (a watch on a bone tells), each replaying the time steps of
// the frames it slept through. A World service while it lives; without it every animator
// writes its bones every frame.
class AnimatorCulling {
 public:
  // The spheres (centre, radius) outside which nothing is drawn this frame: each active
  // camera's place and how far its far plane's corners reach.
  using Views = std::function<void(const World&, std::vector<glm::vec4>&)>;
  // How far an object's drawn parts (and their blob shadows) reach from its origin, in its own
  // units; none when it holds anything else, which may read its pose.
  using Reach = std::function<std::optional<float>(const Object&)>;
  // Metres around each view: what may still move between the look (the update stage) and the
  // drawing, and the blob shadow that falls under a model. A camera that moves by more than
  // half of the allowance in one frame (a cut) has every character looked at again; a
  // character carried further than the other half after its animator ran (a jump) is seen
  // posed from the next frame on.
  static constexpr float kMoveAllowance = 10.0f;
  static constexpr float kShadowDrop = 6.0f;

  AnimatorCulling(World& world, Views views, Reach reach);
  ~AnimatorCulling();
  AnimatorCulling(const AnimatorCulling&) = delete;
  AnimatorCulling& operator=(const AnimatorCulling&) = delete;

  // Whether bones within `radius` of `center` may be drawn this frame.
  [[nodiscard]] bool Sees(glm::vec3 center, float radius) const;
  [[nodiscard]] std::optional<float> ReachOf(const Object& object) const { return reach_(object); }
  // Writes every waiting pose: before anything reads bones it cannot know of.
  void BringAllUpToDate();
  // How many animators wait off screen for a viewer, and how many of them sleep; for
  // benchmarks and tests.
  [[nodiscard]] size_t culledCount() const;
  [[nodiscard]] size_t sleepingCount() const { return sleepers_.size(); }

 private:
  friend class Animator;
  void Add(Animator& animator);
  void Remove(Animator& animator);
  void Look();
  void BeforeDrawing();
  // Out of the pass until woken; refused when its anchor cannot be watched.
  void Sleep(Animator& animator);
  void Unsleep(Animator& animator);
  void LeaveSleepers(Animator& animator);
  [[nodiscard]] static Object* Watched(const Animator& animator);
  // Wakes the sleepers whose anchor moved or whose bone's watch was lost; after their turns,
  // those then seen write too.
  void WakeMoved(bool afterTurns);
  void WakeNear();
  void KeepDelta();
  [[nodiscard]] float DeltaOf(uint64_t frame) const {
    return deltas_[static_cast<size_t>(frame - firstFrame_)];
  }

  World& world_;
  Views views_;
  Reach reach_;
  std::vector<glm::vec4> looked_;  // the views of this frame's update, margins included
  std::vector<glm::vec4> now_;     // the views before drawing
  std::vector<Animator*> members_;
  std::vector<Animator*> sleepers_;
  std::unordered_map<uint64_t, std::vector<Animator*>> cells_;  // sleepers by anchor place
  float sleeperReach_ = 0.0f;    // the largest reach of any sleeper so far
  NodeWatch watch_;              // a bone of each sleeper
  std::vector<Animator*> lost_;  // sleepers whose watched bone went or was taken
  // Each frame's time step since the first frame some sleeper missed.
  std::vector<float> deltas_;
  uint64_t firstFrame_ = 0;
  Hook provided_, look_, draw_;
};

// Writes the waiting poses of `world`'s animators, if it culls any: a dump or a screenshot then
// shows every bone where it would be had all been posed every frame.
void BringPosesUpToDate(World& world);

}  // namespace platform
