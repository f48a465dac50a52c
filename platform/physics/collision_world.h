#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/volume.h"

namespace platform::physics {

// Sizes in world units, the node's scale already applied.
struct ShapeDesc {
  Volume::Shape shape = Volume::Shape::Box;
  glm::vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;          // sphere, capsule
  float height = 2.0f;          // capsule, total
};

enum BodyFlag : uint32_t {
  kTrigger = 1,  // reports contacts, never pushes
  kMoves = 2,    // has moved, or is a body: tested against volumes that never moved
  kDynamic = 4,  // simulated with gravity
};

struct BodyDesc {
  ShapeDesc shape;
  uint32_t flags = 0;
  void* owner = nullptr;  // bodies of one owner never touch
  uint32_t layer = 1;     // one bit: its CollisionLayer
  uint32_t mask = ~0u;    // the layers it reads; a pair with a trigger needs one side to read
  float mass = 1.0f;      // kg, dynamic only
  bool gravity = true;
  glm::vec3 linearFactor{1.0f};  // 0 on an axis freezes it
  glm::vec3 angularFactor{1.0f};
  glm::vec3 velocity{0.0f};  // m/s
};

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The Bullet side of the physics: one collision object per volume, under the caller's id.
// Volumes that never moved sit in Bullet's fixed tree and are never updated; only moved ones
// and awake dynamic bodies have their bounds refreshed, and a pair is tested only in a pass in
// which one of its sides was added, placed or moved by the step.
class CollisionWorld {
 public:
  CollisionWorld();
  ~CollisionWorld();
  CollisionWorld(const CollisionWorld&) = delete;
  CollisionWorld& operator=(const CollisionWorld&) = delete;

  void Add(uint32_t id, const BodyDesc& desc, const Pose& pose);
  // Add in two steps: the object made, then (in another order, for a batch) put in the world.
  // A batch's objects are made in the order their volumes lie in memory, so that they lie in
  // memory in that order too and a teardown reads them so.
  void Make(uint32_t id, const BodyDesc& desc, const Pose& pose);
  void Join(uint32_t id);
  // The objects added from now until the next step find their pairs together, in one pass of
  // the tree of new and moving objects against itself and the tree of still ones, instead of
  // one query of both trees each (a scene of thousands being built). When the `count` objects
  // to come are at least as many as the moving ones, that tree is built whole at EndBulk, in
  // one pass over its leaves (unless the still tree holds something that moves); until then only
  // Add, and Remove of objects added before, may be called. True when it is.
  bool BeginBulk(size_t count);
  void EndBulk();
  // The id is free at once; the object leaves Bullet's world with the others removed before
  // the next call that needs the world, all in one pass. Removing a solid wakes the bodies.
  void Remove(uint32_t id);
  [[nodiscard]] uint32_t flags(uint32_t id) const;  // BodyFlag bits

  // Puts the body at `pose`; from then on it counts as moving.
  void SetPose(uint32_t id, const Pose& pose);
  // Asks for the memory SetPose of `id` reads, ahead of a pass over scattered bodies.
  void PrefetchBody(uint32_t id) const;
  [[nodiscard]] Pose pose(uint32_t id) const;
  [[nodiscard]] glm::vec3 velocity(uint32_t id) const;
  // Wakes every sleeping dynamic body (something they may rest on went away).
  void WakeAll();
  [[nodiscard]] bool HasAwakeBodies() const;
  // Advances the dynamic bodies `steps` times by `seconds`; lists in `moved` those that moved.
  void StepBodies(double seconds, int steps, std::vector<uint32_t>& moved);
  // Brings bounds and touching points up to date and lists the touching pairs that have a
  // trigger, as ids in no particular order.
  void FindTriggerOverlaps(std::vector<std::pair<uint32_t, uint32_t>>& out);
  // Pairs that the last FindTriggerOverlaps tested in the narrow phase.
  [[nodiscard]] size_t testedPairCount() const;
  // Pairs of the cache that it looked at, tested or not.
  [[nodiscard]] size_t visitedPairCount() const;

 private:
  struct Bullet;
  std::unique_ptr<Bullet> bullet_;
};

}  // namespace platform::physics
