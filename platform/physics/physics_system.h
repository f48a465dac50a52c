#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/hook.h"
#include "platform/core/lifetime.h"
#include "platform/core/node_watch.h"
#include "platform/physics/contact_set.h"

namespace platform {

class Node;
class Object;
class RigidBody;
class Volume;
class World;
namespace physics {
class CollisionWorld;
struct BodyDesc;
struct Pose;
}  // namespace physics

// The physics of one World: its volumes in a collision world, its dynamic bodies stepped with
// gravity, and contact notices. Made by the program with the World, which it must not outlive;
// it may go before or after the World's objects. It runs at the physics stage of each frame:
//   1. volumes whose node moved (Node::changeStamp) follow it; the others cost nothing, not even
//      a look;
//   2. dynamic bodies advance by the frame's scaled time in fixed steps of kFixedStep (at time
//      scale 0 nothing moves), and their poses go back into their nodes;
//   3. the pairs of touching volumes with at least one trigger are diffed against the last
//      step's: contact ends, then contact begins, are delivered to both objects of each pair
//      (World::SendContact, each getting the other volume), in the volumes' creation order.
// Deactivating or destroying a volume ends its contacts silently. A pair of volumes on the same
// object never touches; a pair of volumes that have never moved is never tested, and a pair
// in which neither side changed since its last test keeps its contact without a new test.
class PhysicsSystem {
 public:
  static constexpr double kFixedStep = 1.0 / 60.0;  // seconds
  static constexpr int kMaxStepsPerFrame = 8;       // beyond that the frame's time is dropped
  static constexpr float kGravity = -9.81f;         // m/s², along world Y

  // Registers itself as the world's PhysicsSystem and its physics stage, and takes in the
  // volumes the world already has.
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem();
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // One physics stage; World::Step calls it.
  void Step();

  [[nodiscard]] size_t volumeCount() const { return entries_.size() - freeSlots_.size(); }
  // Touching pairs with a trigger as of the last step.
  [[nodiscard]] size_t contactCount() const { return contacts_.size(); }
  // Pairs tested for touching in the last step: only those with a side that was built, moved,
  // or is a dynamic body that the step moved; a still pair keeps its last result.
  [[nodiscard]] size_t testedPairCount() const;
  // Pairs the last step looked at, tested or not: those of what changed, or every pair Bullet
  // holds when so many changed that a walk through them all costs less.
  [[nodiscard]] size_t visitedPairCount() const;

 private:
  friend class Volume;
  friend class RigidBody;
  struct Entry {
    Volume* volume = nullptr;     // null: a free slot
    uint64_t key = 0;             // creation order
    Ref<RigidBody> body;          // as last built
    glm::vec3 scale{1.0f};        // node's world scale as last built
    uint32_t watch = kNone;       // index in watched_ while in the collision world
    uint32_t nextOnNode = kNone;  // the next entry of a volume on the same node
    bool pending = false;         // to be (re)built at the next step
    bool moved = false;           // its node has moved since it was registered
  };
  struct Watch {
    Node* node;
    uint64_t stamp;
    uint32_t slot;
  };
  struct Prepared;  // a volume of a big batch, read and waiting for its turn with Bullet
  struct Delivery {
    Ref<Volume> first;
    Ref<Volume> second;
    bool begin;
  };
  static constexpr uint32_t kNone = UINT32_MAX;

  // Called by the components.
  void Add(Volume& volume);
  void Remove(Volume& volume);
  void Refresh(Volume& volume);
  void OnActivationChanged(Volume& volume);
  void RefreshBodyOf(Object& object);

  void BuildPending();
  void BuildBatch();
  void Build(uint32_t slot);
  // Fills in what Bullet needs of the volume; false when it is inactive and stays out.
  bool Describe(uint32_t slot, physics::BodyDesc& d, physics::Pose& pose);
  void StartWatching(uint32_t slot);
  void TakeOut(uint32_t slot);
  void StopWatching(uint32_t slot);
  void FollowMovedNodes();
  void InWatchOrder(std::vector<uint32_t>& places);
  void AdvanceBodies(double seconds);
  void WriteBack(uint32_t slot);
  void FindContacts();
  void DeliverContacts();
  void Deliver(const Ref<Volume>& self, const Ref<Volume>& other, bool begin);

  World& world_;
  std::unique_ptr<physics::CollisionWorld> collision_;
  physics::ContactSet contacts_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> pending_;
  std::vector<Prepared> batch_;
  std::vector<Watch> watched_;
  NodeWatch nodeWatch_;  // tells which of the watched nodes changed
  uint64_t nextKey_ = 1;
  double unsimulated_ = 0.0;  // scaled seconds not yet stepped
  // Reused every step so that a step allocates nothing once warm.
  std::vector<uint32_t> moved_;
  std::vector<uint64_t> placeBits_;  // InWatchOrder's
  std::vector<std::pair<uint32_t, uint32_t>> overlaps_;
  std::vector<physics::ContactPair> touching_;
  std::vector<physics::ContactPair> ended_;
  std::vector<physics::ContactPair> began_;
  std::vector<Delivery> deliveries_;
  // Last, so the World lets go of this system before the rest of it goes.
  Hook provided_;
  Hook stage_;
};

}  // namespace platform
