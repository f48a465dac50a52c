/*
 * Keeps an object's components and cached active state in step with the World. Components are
 * attached and removed through their object, which reports each one so that the World can maintain
 * its turn lists. A change of the own flag or of the parent recomputes the cached flag down the
 * tree, and only then does the World cancel sequences of inactive owners.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <cassert>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace platform {

Object::Object(World& world, Name name) : world_(&world), name_(name) {
  static const Name untagged("Untagged");
  tag_ = untagged;
}

Object::~Object() {
  // Components go last-added first, each told before it leaves the world.
  while (!components_.empty()) {
    world_->OnComponentRemoved(*components_.back());
    components_.pop_back();
  }
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
  world_->OnActivationChanged();
}

void Object::OnParentChanged() {
  RefreshActiveInHierarchy();
  world_->OnActivationChanged();
}

void Object::RefreshActiveInHierarchy() {
  const Node* p = node_.parent();
  // Reads the parent's cached flag, so a parent must be refreshed before its children. With
  // activeSelf_ true under an inactive parent, now is false.
  const bool now = activeSelf_ && (!p || p->object().activeInHierarchy_);
  const bool changed = now != activeInHierarchy_;
  activeInHierarchy_ = now;
  if (changed) {
    for (const auto& c : components_) {
      if (Behaviour* b = c->AsBehaviour()) world_->RefreshTurn(*b);
      c->OnActivationChanged();
    }
  }
  for (Node* c : node_.children()) c->object().RefreshActiveInHierarchy();
}

Component& Object::AddComponent(std::unique_ptr<Component> component) {
  assert(component && !component->object_);
  // Set before OnAttached, since node() and world() go through object_.
  component->object_ = this;
  components_.push_back(std::move(component));
  Component& c = *components_.back();
  c.OnAttached();
  world_->OnComponentAdded(c);
  return c;
}

void Object::DestroyComponent(Component& component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const auto& c) { return c.get() == &component; });
  assert(it != components_.end());
  // The World finds and clears its pointers while the component still exists.
  world_->OnComponentRemoved(**it);
  components_.erase(it);
}

void Object::SetKeptAcrossLoads() {
  Object* root = this;
  while (root->node_.parent()) root = &root->node_.parent()->object();
  // Only the root is marked, because World::DestroyScene tests the root's flag.
  root->keptAcrossLoads_ = true;
}

std::string Object::path() const {
  std::string p = name();
  for (const Node* n = node_.parent(); n; n = n->parent()) p = n->object().name() + "/" + p;
  return p;
}

Node& Component::node() const {
  return object_->node();
}
World& Component::world() const {
  return object_->world();
}
bool Component::isActiveAndEnabled() const {
  return enabled_ && object_->activeInHierarchy();
}
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before attachment object_ is null, so there is no World to tell.
  if (object_) object_->world().OnEnabledChanged(*this);
  OnActivationChanged();
}

}  // namespace platform
