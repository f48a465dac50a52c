#include "platform/core/node.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/core/node_watch.h"
#include "platform/core/object.h"

namespace platform {
namespace {
uint64_t nextStamp = 1;
}  // namespace

glm::quat QuatFromEulerDegrees(glm::vec3 d) {
  // Z first, then X, then Y: yaw is applied last, as level authors expect of a heading.
  const glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 EulerDegreesFromQuat(glm::quat q) {
  float x, y, z;
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
  return glm::degrees(glm::vec3(x, y, z));
}

namespace {

// A node is among its parent's children once. Children mostly leave last first (a scene's
// teardown), so the search starts from the end: a parent of thousands would be quadratic.
void LeaveParent(PooledVector<Node*>& siblings, const Node* node) {
  const auto it = std::find(siblings.rbegin(), siblings.rend(), node);
  if (it != siblings.rend()) siblings.erase(std::next(it).base());
}

}  // namespace

Node::~Node() {
  if (watch_) watch_->Forget(*this);
  if (parent_) {
    CountWatchedAbove(-static_cast<int64_t>(watchedBelow_));
    LeaveParent(parent_->children_, this);
  }
  // Their world values leave this node's behind.
  for (Node* c : children_) {
    c->parent_ = nullptr;
    c->MarkDirty();
  }
}

void Node::MarkDirty() {
  stamp_ = ++nextStamp;
  if (watch_ || watchedBelow_ > 0) QueueWatched();
}

void Node::QueueWatched() {
  if (watch_ && queued_ == NodeWatch::kNotQueued) watch_->Queue(*this);
  if (watchedBelow_ == 0) return;
  for (Node* c : children_) {
    if (c->watch_ || c->watchedBelow_ > 0) c->QueueWatched();
  }
}

void Node::CountWatchedAbove(int64_t delta) {
  for (Node* p = parent_; p && delta != 0; p = p->parent_) {
    p->watchedBelow_ = static_cast<uint32_t>(p->watchedBelow_ + delta);
  }
}

uint64_t Node::changeStamp() const {
  uint64_t stamp = stamp_;
  for (const Node* p = parent_; p; p = p->parent_) stamp = std::max(stamp, p->stamp_);
  return stamp;
}

// Every new stamp is larger than all before it, so the largest on the way to the root moves
// with each change there.
uint64_t Node::Refresh() const {
  const uint64_t stamp = parent_ ? std::max(stamp_, parent_->Refresh()) : stamp_;
  if (stamp == worldStamp_) return stamp;
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                          glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
  if (parent_) {
    world_ = parent_->world_ * local;
    worldRotation_ = parent_->worldRotation_ * localRotation_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  worldStamp_ = stamp;
  return stamp;
}

const glm::mat4& Node::worldMatrix() const {
  Refresh();
  return world_;
}

glm::vec3 Node::position() const {
  return glm::vec3(worldMatrix()[3]);
}

glm::quat Node::rotation() const {
  Refresh();
  return worldRotation_;
}

glm::vec3 Node::lossyScale() const {
  const glm::mat4& m = worldMatrix();
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

void Node::SetLocalPosition(glm::vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Node::SetLocalRotation(glm::quat r) {
  localRotation_ = glm::normalize(r);
  MarkDirty();
}
void Node::SetLocalScale(glm::vec3 s) {
  localScale_ = s;
  MarkDirty();
}

namespace {

// The inverse of the world values of the last parent a world pose was set under, with that
// parent's change stamp: the thousands of cars of a level share one parent, and a stamp names
// one set of world values of a node (a node that never changed has the identity).
struct ParentInverse {
  const Node* parent = nullptr;
  uint64_t stamp = 0;
  glm::mat4 world{1.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
ParentInverse lastParent;

}  // namespace

const glm::mat4& Node::InverseParentWorld() const {
  const uint64_t stamp = parent_->Refresh();
  if (lastParent.parent != parent_ || lastParent.stamp != stamp) {
    lastParent = {parent_, stamp, glm::inverse(parent_->world_),
                  glm::inverse(parent_->worldRotation_)};
  }
  return lastParent.world;
}

void Node::SetPosition(glm::vec3 world) {
  if (parent_) {
    SetLocalPosition(glm::vec3(InverseParentWorld() * glm::vec4(world, 1.0f)));
  } else {
    SetLocalPosition(world);
  }
}

void Node::SetRotation(glm::quat world) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Node::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
  if (parent_) {
    localPosition_ = glm::vec3(InverseParentWorld() * glm::vec4(position, 1.0f));
    localRotation_ = glm::normalize(lastParent.rotation * rotation);
  } else {
    localPosition_ = position;
    localRotation_ = glm::normalize(rotation);
  }
  MarkDirty();
}

void Node::SetEulerAngles(glm::vec3 degrees) {
  SetRotation(QuatFromEulerDegrees(degrees));
}
void Node::SetLocalEulerAngles(glm::vec3 degrees) {
  SetLocalRotation(QuatFromEulerDegrees(degrees));
}

void Node::Translate(glm::vec3 delta) {
  SetPosition(position() + rotation() * delta);
}

bool Node::IsDescendantOf(const Node& other) const {
  for (const Node* n = parent_; n; n = n->parent_) {
    if (n == &other) return true;
  }
  return false;
}

void Node::SetParent(Node* parent, bool keepWorld) {
  assert(parent != this && (!parent || !parent->IsDescendantOf(*this)) && "cycle in the node tree");
  if (parent == parent_) return;
  // Only a move that keeps the world pose needs it; reading it would recompute the matrices of
  // every object a scene builds under a parent.
  glm::vec3 worldPos(0.0f), worldScale(1.0f);
  glm::quat worldRot(1.0f, 0.0f, 0.0f, 0.0f);
  if (keepWorld) {
    worldPos = position();
    worldRot = rotation();
    worldScale = lossyScale();
  }
  // The watched nodes of this subtree are counted by its ancestors.
  const auto carried = static_cast<int64_t>(watchedBelow_) + (watch_ ? 1 : 0);
  if (parent_) {
    CountWatchedAbove(-carried);
    LeaveParent(parent_->children_, this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    CountWatchedAbove(carried);
  }
  if (keepWorld) {
    const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    localScale_ = worldScale / parentScale;
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * worldRot : worldRot;
    localPosition_ =
        parent_ ? glm::vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(worldPos, 1.0f))
                : worldPos;
  }
  MarkDirty();
  owner_->OnParentChanged();
}

}  // namespace platform
