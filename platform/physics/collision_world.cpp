#include "platform/physics/collision_world.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/block_pool.h"
#include "platform/core/prefetch.h"
#include "platform/physics/broadphase.h"
#include "platform/physics/pair_filter.h"
#include "platform/physics/pair_index.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/tree_build.h"

namespace platform::physics {
namespace {

constexpr float kMaxBoxMargin = 0.04f;  // Bullet's default, kept for boxes big enough for it
constexpr float kBoundsLookAhead = 2.0f;

btVector3 ToBt(glm::vec3 v) {
  return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

btTransform ToBt(const Pose& p) {
  return btTransform(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
                     ToBt(p.position));
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& s) {
  switch (s.shape) {
    case Volume::Shape::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case Volume::Shape::Capsule:
      // Bullet's capsule height is the distance between the centres of its end spheres.
      return std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2 * s.radius));
    case Volume::Shape::Box:
      break;
  }
  auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
  // The margin rounds the box's edges inside its extents; a thin box needs a thinner one.
  const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
  box->setMargin(std::min(kMaxBoxMargin, 0.2f * smallest));
  return box;
}

// Bullet's own group filter would treat kinematic volumes as static and skip their pairs with
// static triggers; this one follows the rule of pair_filter.h.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!GroupsPair(p0->m_collisionFilterGroup, p0->m_collisionFilterMask,
                    p1->m_collisionFilterGroup, p1->m_collisionFilterMask)) {
      return false;
    }
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return a->getUserPointer() != b->getUserPointer();
  }
};

// Bullet's many small blocks (tree nodes, proxies, shapes, collision objects) come from the
// block pool, so that its trees lie together in memory and a scene's volumes are added and
// removed without the general allocator. Each block carries its size and offset ahead of it,
// since Bullet frees without a size. Bullet's own allocator clears each block; so does this.
struct BlockHeader {
  size_t bytes;   // as asked of the pool, header included
  size_t offset;  // from the start of the block to what Bullet gets
};

bool Pooled(size_t bytes, size_t offset) {
  return bytes <= blocks::kLargest && offset == sizeof(BlockHeader);
}

void* AllocateForBullet(size_t size, int alignment) {
  const size_t offset = std::max(sizeof(BlockHeader), static_cast<size_t>(alignment));
  const size_t bytes = size + offset;
  char* block =
      Pooled(bytes, offset)
          ? static_cast<char*>(blocks::Allocate(bytes))
          : static_cast<char*>(std::aligned_alloc(offset, (bytes + offset - 1) / offset * offset));
  if (!block) return nullptr;
  std::memset(block + offset, 0, size);
  auto* header = reinterpret_cast<BlockHeader*>(block + offset) - 1;
  *header = {bytes, offset};
  return block + offset;
}

void FreeForBullet(void* memory) {
  if (!memory) return;
  const BlockHeader header = *(static_cast<const BlockHeader*>(memory) - 1);
  char* block = static_cast<char*>(memory) - header.offset;
  if (Pooled(header.bytes, header.offset)) {
    blocks::Free(block, header.bytes);
  } else {
    std::free(block);
  }
}

// Before the first thing Bullet allocates, which every world's first member does.
bool UseBlockPoolForBullet() {
  static const bool set = [] {
    btAlignedAllocSetCustomAligned(&AllocateForBullet, &FreeForBullet);
    return true;
  }();
  return set;
}

bool IsDynamic(const btCollisionObject* o) {
  return btRigidBody::upcast(o) && !o->isStaticOrKinematicObject();
}

// Bullet's world visits every collision object in several places of each step: to refresh
// bounds, to save kinematic states, and to build and store simulation islands. With most
// volumes never moving, that would make every step cost the size of the scene. This world
// visits only what moved and the dynamic bodies; its islands are made of dynamic bodies alone,
// which is what Bullet's are too, since still and kinematic objects never join one.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void MarkMoved(btCollisionObject* o) { moved_.push_back(o); }
  void Forget(btCollisionObject* o) { std::erase(moved_, o); }
  [[nodiscard]] const btAlignedObjectArray<btRigidBody*>& bodies() const {
    return m_nonStaticRigidBodies;
  }

  // Bullet's broadphase finds new pairs as soon as bounds are set; its per-pass work (moving
  // leaves that stood still for two passes into the fixed tree, dropping stale pairs) must run
  // once per frame, not once per sub-step too, or leaves moved every frame would be counted as
  // still and shuttle between the trees.
  void BeginPass() { pairsComputed_ = false; }
  void computeOverlappingPairs() override {
    if (pairsComputed_) return;
    pairsComputed_ = true;
    btDiscreteDynamicsWorld::computeOverlappingPairs();
    // A bulk addition's pass is done: from here on each moved leaf finds its own pairs again.
    static_cast<btDbvtBroadphase*>(getBroadphase())->m_deferedcollide = false;
  }

  void updateAabbs() override {
    // The moved objects lie scattered over memory as large as the scene: each is asked for a
    // few ahead of its turn, and its shape and broadphase entry once it has come.
    constexpr size_t kAhead = 8;
    const size_t n = moved_.size();
    for (size_t i = 0; i < n; ++i) {
      if (i + 2 * kAhead < n) PrefetchForRead(moved_[i + 2 * kAhead], sizeof(btCollisionObject));
      if (i + kAhead < n) {
        const btCollisionObject* next = moved_[i + kAhead];
        PrefetchForRead(next->getCollisionShape(), sizeof(btBoxShape));  // the largest shape
        PrefetchForRead(next->getBroadphaseHandle(), sizeof(btDbvtProxy));
      }
      if (i + kAhead / 2 < n) {
        const btBroadphaseProxy* proxy = moved_[i + kAhead / 2]->getBroadphaseHandle();
        PrefetchForRead(static_cast<const btDbvtProxy*>(proxy)->leaf);
      }
      updateSingleAabb(moved_[i]);
    }
    moved_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      if (m_nonStaticRigidBodies[i]->isActive()) updateSingleAabb(m_nonStaticRigidBodies[i]);
    }
  }

 protected:
  // Kinematic volumes are plain collision objects placed by their nodes, never kinematic
  // rigid bodies, so there is no kinematic state to save.
  void saveKinematicState(btScalar) override {}

  // Islands: dynamic bodies joined by touching contacts that push.
  void calculateSimulationIslands() override {
    const int n = m_nonStaticRigidBodies.size();
    island_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      island_[static_cast<size_t>(i)] = i;
      m_nonStaticRigidBodies[i]->setIslandTag(i);
    }
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
      const btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      if (m->getNumContacts() == 0 || !IsDynamic(a) || !IsDynamic(b)) continue;
      if (!m_dispatcher1->needsResponse(a, b)) continue;
      island_[Root(a->getIslandTag())] = Root(b->getIslandTag());
    }
  }

  void solveConstraints(btContactSolverInfo& info) override {
    SleepOrWakeIslands();
    awake_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      if (m_nonStaticRigidBodies[i]->isActive()) awake_.push_back(m_nonStaticRigidBodies[i]);
    }
    contacts_.clear();
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
      btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      if (m->getNumContacts() == 0 || !m_dispatcher1->needsResponse(a, b)) continue;
      if ((IsDynamic(a) && a->isActive()) || (IsDynamic(b) && b->isActive())) {
        contacts_.push_back(m);
      }
    }
    m_constraintSolver->prepareSolve(static_cast<int>(awake_.size()),
                                     static_cast<int>(contacts_.size()));
    m_constraintSolver->solveGroup(awake_.data(), static_cast<int>(awake_.size()), contacts_.data(),
                                   static_cast<int>(contacts_.size()),
                                   m_constraints.size() ? &m_constraints[0] : nullptr,
                                   m_constraints.size(), info, m_debugDrawer, m_dispatcher1);
    m_constraintSolver->allSolved(info, m_debugDrawer);
  }

 private:
  int Root(int i) {
    auto up = [this](int k) -> int& { return island_[static_cast<size_t>(k)]; };
    while (up(i) != i) {
      up(i) = up(up(i));  // halves the path on the way
      i = up(i);
    }
    return i;
  }

  // As Bullet does: an island in which no body is awake any more falls asleep; an island with
  // an awake body wakes its sleepers.
  void SleepOrWakeIslands() {
    const int n = m_nonStaticRigidBodies.size();
    islandAwake_.assign(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
      const int state = m_nonStaticRigidBodies[i]->getActivationState();
      if (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION) {
        islandAwake_[static_cast<size_t>(Root(i))] = true;
      }
    }
    for (int i = 0; i < n; ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (!islandAwake_[static_cast<size_t>(Root(i))]) {
        body->setActivationState(ISLAND_SLEEPING);
      } else if (body->getActivationState() == ISLAND_SLEEPING) {
        body->setActivationState(WANTS_DEACTIVATION);
        body->setDeactivationTime(0);
      }
    }
  }

  std::vector<btCollisionObject*> moved_;
  bool pairsComputed_ = false;
  std::vector<int> island_;  // union-find over m_nonStaticRigidBodies
  std::vector<bool> islandAwake_;
  std::vector<btCollisionObject*> awake_;
  std::vector<btPersistentManifold*> contacts_;
};

struct Body {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody when dynamic
  uint32_t flags = 0;
  uint32_t layer = 1;
  uint32_t mask = ~0u;
  uint64_t movedAt = 0;    // detection pass in which it was last placed by its node
  uint64_t changedAt = 0;  // ... in which it was added, placed, or moved by the step
  bool regroup = false;    // its broadphase entry waits to be remade under its new flags
};

constexpr int kGone = -1;  // user index of an object waiting to leave the world

// Bullet tests every pair in its cache in each pass where one side is awake, and moving volumes
// and triggers are always awake. A pair needs a test only when one side changed in this pass;
// the others keep their points from their last test, so their contacts last as they were.
class Dispatcher final : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* configuration, const std::vector<Body>& bodies,
             const uint64_t& pass, PairIndex& pairs)
      : btCollisionDispatcher(configuration), bodies_(bodies), pass_(pass), pairs_(pairs) {
    setNearCallback(&Dispatcher::Test);
  }

  // Only the pairs of objects that changed in this pass, in the order a walk of the whole
  // cache would test them, unless so many changed that the walk costs less.
  void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override {
    const bool visited =
        pairs_.VisitChanged(*cache, [&](btBroadphasePair& pair) { Test(pair, *this, info); });
    if (!visited) btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, dispatcher);
  }

  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return (Changed(a) || Changed(b)) && btCollisionDispatcher::needsCollision(a, b);
  }

  bool counting = false;
  size_t visited = 0;  // pairs looked at while counting, tested or not
  size_t tested = 0;   // ... and of those, tested

 private:
  [[nodiscard]] const Body& BodyOf(const btCollisionObject* o) const {
    return bodies_[static_cast<size_t>(o->getUserIndex())];
  }
  [[nodiscard]] bool Changed(const btCollisionObject* o) const {
    return BodyOf(o).changedAt == pass_;
  }

  // Bullet keeps a pair's contact points from frame to frame, carried along with the bodies;
  // a point whose normal runs along the way a trigger travels reads deeper and deeper, and
  // would keep the contact alive after the trigger has left. Triggers push nothing, so the
  // points of a trigger pair are dropped and found afresh whenever it is tested.
  static void Test(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto& self = static_cast<Dispatcher&>(d);
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (self.counting) ++self.visited;
    if (!self.needsCollision(a, b)) return;
    if (self.counting) ++self.tested;
    if (pair.m_algorithm && ((self.BodyOf(a).flags | self.BodyOf(b).flags) & kTrigger)) {
      self.manifolds_.resize(0);
      pair.m_algorithm->getAllContactManifolds(self.manifolds_);
      for (int i = 0; i < self.manifolds_.size(); ++i) self.manifolds_[i]->clearManifold();
    }
    defaultNearCallback(pair, d, info);
  }

  const std::vector<Body>& bodies_;
  const uint64_t& pass_;
  PairIndex& pairs_;
  btManifoldArray manifolds_;
};

}  // namespace

struct CollisionWorld::Bullet {
  bool pooled = UseBlockPoolForBullet();
  std::vector<Body> bodies;  // by id
  uint64_t pass = 1;
  PairIndex pairIndex;  // before the broadphase, which tells it of every pair it drops
  btDefaultCollisionConfiguration configuration;
  Dispatcher dispatcher{&configuration, bodies, pass, pairIndex};
  Broadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  // Removed objects wait here and leave the world together (Settle).
  std::vector<Body> leaving;
  std::vector<btCollisionObject*> regrouping;
  bool wakeAfterLeaving = false;
  btHashedOverlappingPairCache noPairs;
  std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> settlingPairs;
  // While a batch builds the trees whole, each new object's leaf is made as a tree of its own
  // and set aside for the tree it goes to, the moving tree kept here meanwhile.
  bool buildingWhole = false;
  btDbvtNode* movingRoot = nullptr;
  std::vector<btDbvtNode*> newLeaves[2];  // by tree

  Bullet() {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&pairIndex);
    // Bullet re-balances 1% of the fixed tree every pass after any leaf joins it, which with
    // 100,000 still volumes is a thousand re-insertions a frame; leaves arrive in a scattered
    // order instead (PhysicsSystem::BuildPending), which keeps the tree shallow enough.
    broadphase.m_fupdates = 0;
    // Stretches a moving leaf's bounds ahead of it, by this share of its half size, so that it
    // is re-inserted and re-queried every few frames instead of nearly every frame.
    broadphase.setVelocityPrediction(kBoundsLookAhead);
    world.setGravity(btVector3(0, PhysicsSystem::kGravity, 0));
    world.setForceUpdateAllAabbs(false);
  }
  ~Bullet() {
    for (Body& b : bodies) {
      if (b.object) Leave(b);
    }
    Settle();
  }

  void MarkChanged(uint32_t id, Body& b) {
    if (b.changedAt == pass) return;
    b.changedAt = pass;
    pairIndex.MarkChanged(id);
  }

  Body& at(uint32_t id) {
    assert(id < bodies.size() && bodies[id].object && "no collision object with this id");
    return bodies[id];
  }
  const Body& at(uint32_t id) const {
    assert(id < bodies.size() && bodies[id].object && "no collision object with this id");
    return bodies[id];
  }

  void Leave(Body& b) {
    if (!(b.flags & kTrigger)) wakeAfterLeaving = true;  // bodies may have rested on it
    // Its pairs leave the cache at the next Settle; the index forgets its side of them now,
    // since the id may be given to a new object before then.
    pairIndex.Forget(static_cast<uint32_t>(b.object->getUserIndex()));
    b.object->setUserIndex(kGone);
    leaving.push_back(std::move(b));
    b = Body{};
  }

  // Bullet's removal of an object, and the remaking of its broadphase entry, walk the whole pair
  // cache twice, which makes a scene's teardown, or its first frame of motion, quadratic. Here
  // the pairs of all objects leaving or regrouping go in one walk, and their entries are then
  // removed while the broadphase looks at an empty cache, since none of their pairs is left.
  void Settle() {
    if (leaving.empty() && regrouping.empty()) return;
    DropPairsOfSettling();
    if (leaving.size() == static_cast<size_t>(world.getNumCollisionObjects())) ClearBroadphase();
    btOverlappingPairCache* kept = broadphase.m_paircache;
    broadphase.m_paircache = &noPairs;
    for (Body& b : leaving) {
      world.Forget(b.object.get());
      if (auto* rb = btRigidBody::upcast(b.object.get()); rb && (b.flags & kDynamic)) {
        world.removeRigidBody(rb);
      } else {
        world.removeCollisionObject(b.object.get());
      }
    }
    std::erase_if(regrouping,
                  [](const btCollisionObject* o) { return o->getUserIndex() == kGone; });
    for (btCollisionObject* o : regrouping) {
      broadphase.destroyProxy(o->getBroadphaseHandle(), &dispatcher);
      o->setBroadphaseHandle(nullptr);
    }
    broadphase.m_paircache = kept;
    for (btCollisionObject* o : regrouping) Regroup(*o);
    leaving.clear();
    regrouping.clear();
    if (wakeAfterLeaving) {
      wakeAfterLeaving = false;
      const auto& dynamic = world.bodies();
      for (int i = 0; i < dynamic.size(); ++i) dynamic[i]->activate(true);
    }
  }

  // Every object leaves: the broadphase drops its entries whole, so that the objects leave the
  // world with no entry of their own.
  void ClearBroadphase() {
    broadphase.DestroyEveryProxy();
    for (Body& b : leaving) b.object->setBroadphaseHandle(nullptr);
  }

  void SetMovingTreeAside() {
    btDbvt& moving = broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET];
    movingRoot = moving.m_root;
    moving.m_root = nullptr;
  }
  // A volume that never moved goes straight to the tree of still ones, where Bullet would move
  // it after two passes, one leaf at a time.
  void TakeNewLeaf(const Body& b) {
    btDbvt& moving = broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET];
    btDbvtNode* leaf = moving.m_root;
    moving.m_root = movingRoot;
    if (b.flags & kMoves) {
      newLeaves[btDbvtBroadphase::DYNAMIC_SET].push_back(leaf);
      return;
    }
    broadphase.PlaceStill(b.object->getBroadphaseHandle());
    newLeaves[btDbvtBroadphase::FIXED_SET].push_back(leaf);
  }

  // A still volume put straight into the still tree is never looked at against that tree, so
  // it may go there only while the tree holds still volumes alone: a parked car or a sleeping
  // body in it would never meet a trigger that appears around it.
  [[nodiscard]] bool StillTreeHoldsOnlyStillOnes() const {
    for (const btDbvtProxy* p = broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT]; p;
         p = p->links[1]) {
      if (p->m_collisionFilterGroup & (kMoves | kDynamic)) return false;
    }
    return true;
  }

  // Whether the object's leaf stands in a tree; one made in a batch that builds its trees
  // whole stands in none until EndBulk.
  [[nodiscard]] bool InATree(const btCollisionObject& o) const {
    const auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
    if (!proxy) return true;
    const btDbvtNode* leaf = proxy->leaf;
    return leaf->parent || leaf == broadphase.m_sets[0].m_root ||
           leaf == broadphase.m_sets[1].m_root;
  }

  [[nodiscard]] bool Settling(const btBroadphaseProxy* p) const {
    const int id = static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
    return id == kGone || bodies[static_cast<size_t>(id)].regroup;
  }

  void DropPairsOfSettling() {
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    const btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    settlingPairs.clear();
    for (int i = 0; i < pairs.size(); ++i) {
      const btBroadphasePair& p = pairs[i];
      if (Settling(p.m_pProxy0) || Settling(p.m_pProxy1)) {
        settlingPairs.emplace_back(p.m_pProxy0, p.m_pProxy1);
      }
    }
    for (auto [p0, p1] : settlingPairs) cache->removeOverlappingPair(p0, p1, &dispatcher);
  }

  // As Bullet's refreshBroadphaseProxy makes it, with the group of its new flags.
  void Regroup(btCollisionObject& o) {
    Body& b = bodies[static_cast<size_t>(o.getUserIndex())];
    b.regroup = false;
    btVector3 low, high;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), low, high);
    o.setBroadphaseHandle(broadphase.createProxy(low, high, o.getCollisionShape()->getShapeType(),
                                                 &o, FilterGroup(b.flags, b.layer),
                                                 static_cast<int>(b.mask), &dispatcher));
  }

  void AddDynamic(uint32_t id, Body& b, const BodyDesc& d, const btTransform& t) {
    assert(d.mass > 0 && "a dynamic body needs a positive mass");
    btVector3 inertia(0, 0, 0);
    b.shape->calculateLocalInertia(d.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(d.mass, nullptr, b.shape.get(), inertia);
    info.m_startWorldTransform = t;
    auto body = std::make_unique<btRigidBody>(info);
    body->setLinearFactor(ToBt(d.linearFactor));
    body->setAngularFactor(ToBt(d.angularFactor));
    if (!d.gravity) {
      body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
    body->setLinearVelocity(ToBt(d.velocity) * ToBt(d.linearFactor));
    if (d.flags & kTrigger) {
      body->setCollisionFlags(body->getCollisionFlags() |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    b.object = std::move(body);
    b.object->setUserIndex(static_cast<int>(id));
    b.object->setUserPointer(d.owner);
  }

  void AddFixed(uint32_t id, Body& b, const BodyDesc& d, const btTransform& t) {
    b.object = std::make_unique<btCollisionObject>();
    b.object->setCollisionShape(b.shape.get());
    b.object->setWorldTransform(t);
    b.object->setInterpolationWorldTransform(t);
    b.object->setUserIndex(static_cast<int>(id));
    b.object->setUserPointer(d.owner);
    int flags = (b.flags & kMoves) ? btCollisionObject::CF_KINEMATIC_OBJECT
                                   : btCollisionObject::CF_STATIC_OBJECT;
    if (b.flags & kTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.object->setCollisionFlags(flags);
    // Bullet tests a pair only if one side is awake. Moving volumes and triggers stay awake, so
    // a trigger that appears around a sleeping body still reports it; a still solid sleeps, so
    // that the bodies resting on it cost nothing.
    const bool awake = b.flags & (kMoves | kTrigger);
    b.object->forceActivationState(awake ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  }

  void Join(uint32_t id) {
    Body& b = at(id);
    MarkChanged(id, b);
    if (buildingWhole) SetMovingTreeAside();
    const int group = FilterGroup(b.flags, b.layer);
    if (b.flags & kDynamic) {
      world.addRigidBody(static_cast<btRigidBody*>(b.object.get()), group,
                         static_cast<int>(b.mask));
    } else {
      world.addCollisionObject(b.object.get(), group, static_cast<int>(b.mask));
    }
    if (buildingWhole) TakeNewLeaf(b);
  }

  // A volume that moves for the first time leaves the still ones: its broadphase entry is
  // remade under the new group (at the next Settle) so that the pair filter sees it as moving.
  void StartMoving(Body& b) {
    b.flags |= kMoves;
    btCollisionObject& o = *b.object;
    o.setCollisionFlags((o.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                        btCollisionObject::CF_KINEMATIC_OBJECT);
    o.forceActivationState(DISABLE_DEACTIVATION);
    b.regroup = true;
    regrouping.push_back(&o);
  }

  // A sleeping body that something moving pushes must wake, as Bullet's islands would make it
  // do; the islands only run while some body is awake.
  void WakeIfPushed(uint32_t sleeper, uint32_t pusher) {
    btCollisionObject& a = *bodies[sleeper].object;
    const Body& b = bodies[pusher];
    if (!(bodies[sleeper].flags & kDynamic) || a.isActive() || !a.hasContactResponse()) return;
    if (b.movedAt == pass && b.object->hasContactResponse()) a.activate(true);
  }
};

CollisionWorld::CollisionWorld() : bullet_(std::make_unique<Bullet>()) {}
CollisionWorld::~CollisionWorld() = default;

void CollisionWorld::Add(uint32_t id, const BodyDesc& desc, const Pose& pose) {
  bullet_->Settle();
  Make(id, desc, pose);
  bullet_->Join(id);
}

void CollisionWorld::Make(uint32_t id, const BodyDesc& desc, const Pose& pose) {
  if (id >= bullet_->bodies.size()) bullet_->bodies.resize(id + 1);
  Body& b = bullet_->bodies[id];
  assert(!b.object && "id already in the collision world");
  b.shape = MakeShape(desc.shape);
  b.flags = desc.flags | ((desc.flags & kDynamic) ? uint32_t{kMoves} : 0u);
  b.layer = desc.layer;
  b.mask = desc.mask;
  b.movedAt = 0;
  const btTransform t = ToBt(pose);
  if (desc.flags & kDynamic) {
    bullet_->AddDynamic(id, b, desc, t);
  } else {
    bullet_->AddFixed(id, b, desc, t);
  }
}

void CollisionWorld::Join(uint32_t id) {
  bullet_->Settle();
  bullet_->Join(id);
}

bool CollisionWorld::BeginBulk(size_t count) {
  bullet_->Settle();  // the objects of a scene torn down before leave first
  btDbvtBroadphase& broadphase = bullet_->broadphase;
  broadphase.m_deferedcollide = true;
  const auto leaves = broadphase.m_sets[0].m_leaves + broadphase.m_sets[1].m_leaves;
  bullet_->buildingWhole =
      count >= static_cast<size_t>(leaves) && bullet_->StillTreeHoldsOnlyStillOnes();
  return bullet_->buildingWhole;
}

void CollisionWorld::EndBulk() {
  Bullet& bt = *bullet_;
  if (!bt.buildingWhole) return;
  bt.buildingWhole = false;
  for (int set = 0; set < 2; ++set) {
    if (bt.newLeaves[set].empty()) continue;
    btDbvt& tree = bt.broadphase.m_sets[set];
    TakeLeaves(tree.m_root, bt.newLeaves[set]);
    tree.m_root = BuildTree(bt.newLeaves[set]);
    bt.newLeaves[set].clear();
  }
  // As after Bullet's own move of leaves into the still tree: it re-balances a little each pass.
  bt.broadphase.m_fixedleft = bt.broadphase.m_sets[btDbvtBroadphase::FIXED_SET].m_leaves;
}

void CollisionWorld::Remove(uint32_t id) {
  assert(!bullet_->buildingWhole ||
         bullet_->InATree(*bullet_->at(id).object) && "removed in the batch that added it");
  bullet_->Leave(bullet_->at(id));
}

uint32_t CollisionWorld::flags(uint32_t id) const {
  return bullet_->at(id).flags;
}

void CollisionWorld::SetPose(uint32_t id, const Pose& pose) {
  Body& b = bullet_->at(id);
  if (!(b.flags & kMoves)) bullet_->StartMoving(b);
  const btTransform t = ToBt(pose);
  b.object->setWorldTransform(t);
  b.object->setInterpolationWorldTransform(t);
  if (b.flags & kDynamic) b.object->activate(true);
  b.movedAt = bullet_->pass;
  bullet_->MarkChanged(id, b);
  bullet_->world.MarkMoved(b.object.get());
}

void CollisionWorld::PrefetchBody(uint32_t id) const {
  if (id >= bullet_->bodies.size()) return;
  if (const btCollisionObject* o = bullet_->bodies[id].object.get()) {
    PrefetchForRead(o, sizeof(btCollisionObject));
  }
}

Pose CollisionWorld::pose(uint32_t id) const {
  const btTransform& t = bullet_->at(id).object->getWorldTransform();
  const btQuaternion q = t.getRotation();
  return {ToGlm(t.getOrigin()), glm::normalize(glm::quat(q.w(), q.x(), q.y(), q.z()))};
}

glm::vec3 CollisionWorld::velocity(uint32_t id) const {
  const auto* rb = btRigidBody::upcast(bullet_->at(id).object.get());
  return rb ? ToGlm(rb->getLinearVelocity()) : glm::vec3(0.0f);
}

void CollisionWorld::WakeAll() {
  bullet_->Settle();
  const auto& bodies = bullet_->world.bodies();
  for (int i = 0; i < bodies.size(); ++i) bodies[i]->activate(true);
}

size_t CollisionWorld::testedPairCount() const {
  return bullet_->dispatcher.tested;
}

size_t CollisionWorld::visitedPairCount() const {
  return bullet_->dispatcher.visited;
}

bool CollisionWorld::HasAwakeBodies() const {
  bullet_->Settle();
  const auto& bodies = bullet_->world.bodies();
  for (int i = 0; i < bodies.size(); ++i) {
    if (bodies[i]->isActive()) return true;
  }
  return false;
}

void CollisionWorld::StepBodies(double seconds, int steps, std::vector<uint32_t>& moved) {
  bullet_->Settle();
  const auto& bodies = bullet_->world.bodies();
  auto listAwake = [&] {
    for (int i = 0; i < bodies.size(); ++i) {
      if (!bodies[i]->isActive()) continue;
      const auto id = static_cast<uint32_t>(bodies[i]->getUserIndex());
      bullet_->MarkChanged(id, bullet_->bodies[id]);
      moved.push_back(id);
    }
  };
  listAwake();
  for (int i = 0; i < steps; ++i) {
    // No sub-steps of Bullet's own: the caller keeps the fixed-step clock.
    bullet_->world.stepSimulation(static_cast<btScalar>(seconds), 0);
    listAwake();
  }
  std::sort(moved.begin(), moved.end());
  moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
}

void CollisionWorld::FindTriggerOverlaps(std::vector<std::pair<uint32_t, uint32_t>>& out) {
  Bullet& bt = *bullet_;
  bt.Settle();
  btDispatcher& dispatcher = bt.dispatcher;
  bt.dispatcher.visited = 0;
  bt.dispatcher.tested = 0;
  bt.dispatcher.counting = true;
  bt.world.performDiscreteCollisionDetection();
  bt.dispatcher.counting = false;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    bool touching = false;
    // Bullet keeps points a little apart (up to the breaking threshold); only touching counts.
    for (int k = 0; k < m->getNumContacts() && !touching; ++k) {
      touching = m->getContactPoint(k).getDistance() <= 0;
    }
    if (!touching) continue;
    const auto ia = static_cast<uint32_t>(m->getBody0()->getUserIndex());
    const auto ib = static_cast<uint32_t>(m->getBody1()->getUserIndex());
    if ((bt.bodies[ia].flags | bt.bodies[ib].flags) & kTrigger) out.emplace_back(ia, ib);
    bt.WakeIfPushed(ia, ib);
    bt.WakeIfPushed(ib, ia);
  }
  ++bt.pass;
  bt.pairIndex.ClearChanged();
  bt.world.BeginPass();
}

}  // namespace platform::physics
