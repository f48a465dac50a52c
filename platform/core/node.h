#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/pooled.h"

namespace platform {

class NodeWatch;
class Object;

// The transform of a scene object: a local position, rotation and scale under an optional
// parent, with ordered children. World values are cached and recomputed on demand.
class Node {
 public:
  explicit Node(Object& owner) : owner_(&owner) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();

  [[nodiscard]] Object& object() const { return *owner_; }

  [[nodiscard]] glm::vec3 localPosition() const { return localPosition_; }
  [[nodiscard]] glm::quat localRotation() const { return localRotation_; }
  [[nodiscard]] glm::vec3 localScale() const { return localScale_; }
  void SetLocalPosition(glm::vec3 p);
  void SetLocalRotation(glm::quat r);
  void SetLocalScale(glm::vec3 s);

  [[nodiscard]] glm::vec3 position() const;  // world
  [[nodiscard]] glm::quat rotation() const;  // world
  [[nodiscard]] glm::vec3 lossyScale() const;
  [[nodiscard]] const glm::mat4& worldMatrix() const;
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);
  // Both at once, as SetPosition then SetRotation would set them, for one change instead of two.
  void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);
  void SetEulerAngles(glm::vec3 degrees);  // world rotation from Euler angles in degrees
  void SetLocalEulerAngles(glm::vec3 degrees);
  // Moves by `delta` measured along the node's own axes.
  void Translate(glm::vec3 delta);

  [[nodiscard]] Node* parent() const { return parent_; }
  [[nodiscard]] const PooledVector<Node*>& children() const { return children_; }
  [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
  [[nodiscard]] Node* child(int i) const { return children_.at(static_cast<size_t>(i)); }
  // Appends this node to `parent`'s children (none detaches). With `keepWorld` the world
  // position, rotation and scale stay as they were; otherwise the local values are kept.
  void SetParent(Node* parent, bool keepWorld = true);
  [[nodiscard]] bool IsDescendantOf(const Node& other) const;

  // Changes whenever this node's world transform may have changed (a change of its own values,
  // of its parent, or of any ancestor's): lets systems skip nodes that did not move. The largest
  // of the stamps on the way to the root, so that a move leaves the children untouched. A
  // NodeWatch is told of each change of a node it watches, an ancestor's too.
  [[nodiscard]] uint64_t changeStamp() const;

 private:
  friend class NodeWatch;
  void MarkDirty();
  void QueueWatched();
  // Brings the world values up to date, the ancestors' first; the change stamp.
  uint64_t Refresh() const;
  // Adds `delta` to the count of watched descendants of each ancestor.
  void CountWatchedAbove(int64_t delta);
  // The inverse of the parent's world matrix (kept for the next node set under that parent).
  [[nodiscard]] const glm::mat4& InverseParentWorld() const;

  // First and together, what a move and a read of the world values look at.
  uint64_t stamp_ = 1;               // moves with each change of the own values or the parent
  mutable uint64_t worldStamp_ = 0;  // the change stamp the world values were computed at
  Node* parent_ = nullptr;
  NodeWatch* watch_ = nullptr;
  uint32_t queued_ = UINT32_MAX;  // in the watch's list of changed nodes
  uint32_t watchedBelow_ = 0;     // watched nodes among the descendants
  PooledVector<Node*> children_;
  Object* owner_;
  uint32_t watchers_ = 0;
  uint32_t watchKey_ = 0;  // the watch owner's
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

[[nodiscard]] glm::quat QuatFromEulerDegrees(glm::vec3 degrees);
[[nodiscard]] glm::vec3 EulerDegreesFromQuat(glm::quat q);

}  // namespace platform
