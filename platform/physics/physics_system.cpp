#include "platform/physics/physics_system.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <functional>

#include "platform/core/errors.h"
#include "platform/core/prefetch.h"
#include "platform/core/world.h"
#include "platform/physics/collision_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/scatter.h"
#include "platform/physics/volume.h"

namespace platform {

namespace {

constexpr float kMinExtent = 0.001f;  // m: Bullet needs shapes with some size
constexpr float kScaleTolerance = 1e-4f;
// A frame of exactly kFixedStep must make one step in spite of rounding.
constexpr double kStepSlack = 1e-9;
constexpr size_t kBigBatch = 256;

// Written as a test for positive values so that NaN, like 0 or -2, is reported and replaced by
// kMinExtent.
float Checked(float value, const Volume& v, const char* what) {
  if (value > 0) return value;
  ReportErrorF("%s: Volume %s is %g, must be positive; using %g", v.object().path().c_str(), what,
               static_cast<double>(value), static_cast<double>(kMinExtent));
  return kMinExtent;
}

physics::ShapeDesc ShapeOf(const Volume& v, glm::vec3 scale) {
  const glm::vec3 s = glm::abs(scale);
  physics::ShapeDesc d;
  d.shape = v.shape();
  switch (v.shape()) {
    case Volume::Shape::Box: {
      const glm::vec3 size{Checked(v.size().x, v, "size x"), Checked(v.size().y, v, "size y"),
                           Checked(v.size().z, v, "size z")};
      // Size 2 at scale 3 gives a half extent of 3. The floor is needed after Checked as well,
      // because a node scale of 0 would flatten a valid size.
      d.halfExtents = glm::max(0.5f * size * s, glm::vec3(kMinExtent));
      break;
    }
    case Volume::Shape::Sphere:
      // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) becomes
      // 1.5.
      d.radius = std::max(Checked(v.radius(), v, "radius") * std::max({s.x, s.y, s.z}), kMinExtent);
      break;
    // The capsule stands along local Y, so x and z widen it and y lengthens it: radius 0.5 and
    // height 2 at scale (1, 3, 2) become 1 and 6.
    case Volume::Shape::Capsule:
      d.radius = std::max(Checked(v.radius(), v, "radius") * std::max(s.x, s.z), kMinExtent);
      d.height = Checked(v.height(), v, "height") * s.y;
      break;
  }
  return d;
}

// WriteBack inverts this formula to find the node from the body; change the two together.
physics::Pose PoseOf(const Volume& v, glm::vec3 scale) {
  const Node& n = v.node();
  const glm::quat r = n.rotation();
  return {n.position() + r * (v.center() * scale), r};
}

glm::vec3 LinearFactor(RigidBody::Constraints c) {
  const bool frozen =
      c == RigidBody::Constraints::FreezePosition || c == RigidBody::Constraints::FreezeAll;
  return glm::vec3(frozen ? 0.0f : 1.0f);
}

glm::vec3 AngularFactor(RigidBody::Constraints c) {
  const bool frozen =
      c == RigidBody::Constraints::FreezeRotation || c == RigidBody::Constraints::FreezeAll;
  return glm::vec3(frozen ? 0.0f : 1.0f);
}

// The tolerance grows with the size of b: 0.0002 at scale 1, about 0.01 at scale 100. Since b is
// the scale last built, slow drift adds up until it forces a rebuild.
bool ScaleChanged(glm::vec3 a, glm::vec3 b) {
  return glm::any(glm::greaterThan(glm::abs(a - b), kScaleTolerance * (1.0f + glm::abs(b))));
}

}  // namespace

struct PhysicsSystem::Prepared {
  uint64_t order;
  uint32_t slot;
  bool leaves;  // was in the collision world
  bool joins;   // goes into it
  physics::BodyDesc desc;
  physics::Pose pose;
};

PhysicsSystem::PhysicsSystem(World& world)
    : world_(world), collision_(std::make_unique<physics::CollisionWorld>()) {
  assert(!world.Find<PhysicsSystem>() && "the world has a physics system already");
  provided_ = world.Provide<PhysicsSystem>(this);
  stage_ = world.AddSystem(Stage::Physics, [this](World&) { Step(); });
  // Volumes attached before this system existed found none to join, so they are collected here.
  for (const auto& o : world.objects()) {
    if (!o) continue;
    for (const auto& c : o->components()) {
      if (auto* v = dynamic_cast<Volume*>(c.get())) Add(*v);
    }
  }
}

PhysicsSystem::~PhysicsSystem() {
  if (!provided_.attached()) return;  // the World is gone, and every volume with it
  for (Entry& e : entries_) {
    if (!e.volume) continue;
    e.volume->slot_ = Volume::kNoSlot;
    if (e.watch != kNone) nodeWatch_.Remove(*watched_[e.watch].node);
  }
}

size_t PhysicsSystem::testedPairCount() const {
  return collision_->testedPairCount();
}

size_t PhysicsSystem::visitedPairCount() const {
  return collision_->visitedPairCount();
}

// ---- the frame ----

void PhysicsSystem::Step() {
  // Builds come first so that the later passes see current shapes. Callbacks come last, when no
  // pass over the entries or watches is running that an added or removed volume could upset.
  BuildPending();
  FollowMovedNodes();
  AdvanceBodies(world_.unscaledDeltaTime() * static_cast<double>(world_.timeScale()));
  FindContacts();
  DeliverContacts();
}

void PhysicsSystem::BuildPending() {
  if (pending_.size() > kBigBatch) {
    BuildBatch();
  } else {
    for (const uint32_t slot : pending_) {
      if (entries_[slot].pending) Build(slot);
    }
  }
  pending_.clear();
}

// A big batch (a scene being built) is read in the order it was made, which is the order its
// volumes, objects and nodes lie in memory, and goes to Bullet in that order when Bullet builds
// its trees whole. Joining trees it does not rebuild, the batch goes in a scattered order: those
// take leaves one at a time without re-balancing, and leaves in the order a scene was laid out
// (row after row) make them deep and slow to query. The order is a hash of the creation order,
// so it is the same on every run.
void PhysicsSystem::BuildBatch() {
  const bool whole = collision_->BeginBulk(pending_.size());
  batch_.clear();
  for (const uint32_t slot : pending_) {
    Entry& e = entries_[slot];
    if (!e.pending) continue;
    Prepared& p = batch_.emplace_back();
    p.order = physics::Scatter(e.key);
    p.slot = slot;
    p.leaves = e.watch != kNone;
    if (p.leaves) StopWatching(slot);
    p.joins = Describe(slot, p.desc, p.pose);
    if (!p.joins) continue;
    StartWatching(slot);
    if (!p.leaves) collision_->Make(slot, p.desc, p.pose);
  }
  if (!whole) {
    std::sort(batch_.begin(), batch_.end(), [](const Prepared& a, const Prepared& b) {
      return a.order < b.order;  // a bijection: no two hashes are equal
    });
  }
  for (const Prepared& p : batch_) {
    if (p.leaves) collision_->Remove(p.slot);
    if (!p.joins) continue;
    if (p.leaves) {
      collision_->Add(p.slot, p.desc, p.pose);
    } else {
      collision_->Join(p.slot);  // made above
    }
  }
  collision_->EndBulk();
  // Moved volumes go to Bullet in this order (memory order, from when every node was read
  // each step); the order of new pairs, and so of the solver's contacts, follows from it.
  std::sort(watched_.begin(), watched_.end(),
            [](const Watch& a, const Watch& b) { return std::less<>{}(a.node, b.node); });
  for (uint32_t i = 0; i < watched_.size(); ++i) entries_[watched_[i].slot].watch = i;
}

void PhysicsSystem::FollowMovedNodes() {
  // Only the nodes that changed; a node moved by its body since (WriteBack) kept its stamp.
  moved_.clear();
  for (Node* n : nodeWatch_.TakeChanged()) {
    for (uint32_t slot = NodeWatch::KeyOf(*n); slot != kNone; slot = entries_[slot].nextOnNode) {
      Watch& w = watched_[entries_[slot].watch];
      if (n->changeStamp() == w.stamp) continue;
      w.stamp = n->changeStamp();
      moved_.push_back(entries_[slot].watch);
    }
  }
  InWatchOrder(moved_);
  for (uint32_t& m : moved_) m = watched_[m].slot;
  // Volumes, nodes and bodies lie scattered over memory as large as the scene: each volume is
  // asked for a few ahead of its turn, then its node and body.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < moved_.size(); ++i) {
    if (i + 2 * kAhead < moved_.size()) PrefetchForRead(entries_[moved_[i + 2 * kAhead]].volume);
    if (i + kAhead < moved_.size()) {
      const uint32_t next = moved_[i + kAhead];
      PrefetchForRead(&entries_[next].volume->object(), sizeof(Object));
      collision_->PrefetchBody(next);
    }
    const uint32_t slot = moved_[i];
    Entry& e = entries_[slot];
    e.moved = true;
    const glm::vec3 scale = e.volume->node().lossyScale();
    if (ScaleChanged(scale, e.scale)) {
      Build(slot);
    } else {
      collision_->SetPose(slot, PoseOf(*e.volume, e.scale));
    }
  }
}

// Places in watched_, each once, put in ascending order through a bit per place: a pass over
// one word per 64 watched volumes, where a sort of the thousands of cars that move each frame
// cost more.
void PhysicsSystem::InWatchOrder(std::vector<uint32_t>& places) {
  if (places.size() < 2) return;
  placeBits_.resize((watched_.size() + 63) / 64);  // all clear between calls
  for (const uint32_t p : places) placeBits_[p / 64] |= uint64_t{1} << (p % 64);
  places.clear();
  for (size_t word = 0; word < placeBits_.size(); ++word) {
    for (uint64_t bits = placeBits_[word]; bits != 0; bits &= bits - 1) {
      places.push_back(static_cast<uint32_t>(word * 64 + std::countr_zero(bits)));
    }
    placeBits_[word] = 0;
  }
}

void PhysicsSystem::AdvanceBodies(double seconds) {
  if (seconds <= 0) return;
  unsimulated_ += seconds;
  int steps = 0;
  // A frame of 0.025 s makes one step and carries about 0.0083 s over. A frame of 0.2 s is due 12
  // steps, runs 8 and drops the rest.
  while (unsimulated_ + kStepSlack >= kFixedStep && steps < kMaxStepsPerFrame) {
    unsimulated_ -= kFixedStep;
    ++steps;
  }
  if (unsimulated_ + kStepSlack >= kFixedStep) unsimulated_ = 0;  // too far behind: let go
  // The time is used up even when all bodies sleep, so a body that wakes later has no backlog to
  // catch up.
  if (steps == 0 || !collision_->HasAwakeBodies()) return;
  moved_.clear();
  collision_->StepBodies(kFixedStep, steps, moved_);
  for (const uint32_t slot : moved_) WriteBack(slot);
}

void PhysicsSystem::WriteBack(uint32_t slot) {
  Entry& e = entries_[slot];
  Node& n = e.volume->node();
  const physics::Pose p = collision_->pose(slot);
  n.SetRotation(p.rotation);
  // Takes the centre offset off again: with centre (0, 1, 0), scale 2 and no rotation, a body at
  // height 5 puts its node at 3.
  n.SetPosition(p.position - p.rotation * (e.volume->center() * e.scale));
  // The node moved because of the body, not the other way round.
  watched_[e.watch].stamp = n.changeStamp();
  // Set directly, because SetVelocity would queue a rebuild after each step.
  if (RigidBody* body = e.body.get()) body->velocity_ = collision_->velocity(slot);
}

void PhysicsSystem::FindContacts() {
  overlaps_.clear();
  collision_->FindTriggerOverlaps(overlaps_);
  touching_.clear();
  for (auto [a, b] : overlaps_) {
    // Slot order is not creation order: a new volume with key 9 may hold slot 0 while key 2 holds
    // slot 1, and that pair is swapped to put key 2 first.
    if (entries_[a].key > entries_[b].key) std::swap(a, b);
    touching_.push_back({entries_[a].key, entries_[b].key, a, b});
  }
  contacts_.Update(touching_, ended_, began_);
}

void PhysicsSystem::DeliverContacts() {
  // Handles first: a callback may destroy volumes and their slots may be reused.
  deliveries_.clear();
  // The slots of ended pairs still belong to the same volumes, because Remove makes the contact
  // set forget a key before its slot is freed.
  for (const auto& p : ended_) {
    deliveries_.push_back({entries_[p.firstSlot].volume, entries_[p.secondSlot].volume, false});
  }
  for (const auto& p : began_) {
    deliveries_.push_back({entries_[p.firstSlot].volume, entries_[p.secondSlot].volume, true});
  }
  for (const Delivery& d : deliveries_) {
    Deliver(d.first, d.second, d.begin);
    Deliver(d.second, d.first, d.begin);
  }
}

void PhysicsSystem::Deliver(const Ref<Volume>& self, const Ref<Volume>& other, bool begin) {
  Volume* s = self.get();
  Volume* o = other.get();
  // An earlier callback may have destroyed or deactivated either; their contacts ended silently.
  if (!s || !o || !s->isActiveAndEnabled() || !o->isActiveAndEnabled()) return;
  world_.SendContact(s->object(), *o, *o, begin);
}

// ---- membership ----

void PhysicsSystem::Add(Volume& volume) {
  assert(volume.slot_ == Volume::kNoSlot && "volume registered twice");
  uint32_t slot;
  if (freeSlots_.empty()) {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  Entry& e = entries_[slot];
  e = Entry{};
  e.volume = &volume;
  e.key = nextKey_++;
  volume.slot_ = slot;
  Refresh(volume);
}

void PhysicsSystem::Remove(Volume& volume) {
  const uint32_t slot = volume.slot_;
  assert(slot < entries_.size() && entries_[slot].volume == &volume && "volume not registered");
  contacts_.Forget(entries_[slot].key);
  TakeOut(slot);
  entries_[slot] = Entry{};
  freeSlots_.push_back(slot);
  volume.slot_ = Volume::kNoSlot;
}

void PhysicsSystem::Refresh(Volume& volume) {
  Entry& e = entries_[volume.slot_];
  // One queue entry is enough however many fields change, since Build reads them all at the next
  // step.
  if (e.pending) return;
  e.pending = true;
  pending_.push_back(volume.slot_);
}

void PhysicsSystem::OnActivationChanged(Volume& volume) {
  if (!volume.isActiveAndEnabled()) contacts_.Forget(entries_[volume.slot_].key);
  Refresh(volume);
}

void PhysicsSystem::RefreshBodyOf(Object& object) {
  if (Volume* v = object.Get<Volume>(); v && v->slot_ != Volume::kNoSlot) Refresh(*v);
}

void PhysicsSystem::Build(uint32_t slot) {
  TakeOut(slot);
  physics::BodyDesc d;
  physics::Pose pose;
  if (!Describe(slot, d, pose)) return;
  collision_->Add(slot, d, pose);
  StartWatching(slot);
}

bool PhysicsSystem::Describe(uint32_t slot, physics::BodyDesc& d, physics::Pose& pose) {
  Entry& e = entries_[slot];
  e.pending = false;
  const Volume& v = *e.volume;
  if (!v.isActiveAndEnabled()) return false;
  RigidBody* body = v.object().Get<RigidBody>();
  e.body = body;
  e.scale = v.node().lossyScale();
  d.shape = ShapeOf(v, e.scale);
  d.owner = &v.object();
  d.layer = LayerBit(v.layer());
  d.mask = LayerBits(v.mask());
  if (v.isTrigger()) d.flags |= physics::kTrigger;
  if (e.moved || body) d.flags |= physics::kMoves;
  if (body && !body->isKinematic()) {
    d.flags |= physics::kDynamic;
    d.mass = body->mass();
    if (d.mass <= 0) {
      ReportErrorF("%s: RigidBody mass is %g, must be positive; using 1", v.object().path().c_str(),
                   static_cast<double>(d.mass));
      d.mass = 1.0f;
    }
    d.gravity = body->useGravity();
    d.linearFactor = LinearFactor(body->constraints());
    d.angularFactor = AngularFactor(body->constraints());
    d.velocity = body->velocity();
  }
  pose = PoseOf(v, e.scale);
  return true;
}

void PhysicsSystem::StartWatching(uint32_t slot) {
  Entry& e = entries_[slot];
  Node& node = e.volume->node();
  e.watch = static_cast<uint32_t>(watched_.size());
  watched_.push_back({&node, node.changeStamp(), slot});
  // The node's volumes are a list through their entries, the first one kept with the node.
  // The key is set once Add has returned: a watch that yields the node to this one reads its
  // own key in the meantime.
  const bool listed = nodeWatch_.Watches(node);
  nodeWatch_.Add(node);
  uint32_t& first = NodeWatch::KeyOf(node);
  e.nextOnNode = listed ? first : kNone;
  first = slot;
}

void PhysicsSystem::TakeOut(uint32_t slot) {
  if (entries_[slot].watch == kNone) return;
  collision_->Remove(slot);
  StopWatching(slot);
}

void PhysicsSystem::StopWatching(uint32_t slot) {
  Entry& e = entries_[slot];
  Node& node = *watched_[e.watch].node;
  uint32_t* link = &NodeWatch::KeyOf(node);
  while (*link != slot) link = &entries_[*link].nextOnNode;
  *link = e.nextOnNode;
  e.nextOnNode = kNone;
  nodeWatch_.Remove(node);
  const uint32_t last = static_cast<uint32_t>(watched_.size() - 1);
  if (e.watch != last) {
    watched_[e.watch] = watched_[last];
    entries_[watched_[e.watch].slot].watch = e.watch;
  }
  watched_.pop_back();
  e.watch = kNone;
}

}  // namespace platform
