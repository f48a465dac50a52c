#pragma once
#include <string>
#include <vector>

#include "platform/core/lifetime.h"

namespace platform {

class Object;
class World;
class Node;
class Behaviour;

// Anything attached to a scene object. Engine components (volumes, animators, labels) and the
// game's behaviours both derive from it; the class registry names them for scene files.
class Component : public Tracked {
 public:
  ~Component() override = default;

  [[nodiscard]] Object& object() const { return *object_; }
  [[nodiscard]] Node& node() const;
  [[nodiscard]] World& world() const;
  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  [[nodiscard]] bool isActiveAndEnabled() const;

  // Engine hooks: after the component is attached (its fields may not be set yet), and after
  // the scene loader has set every field of every object in the batch.
  virtual void OnAttached() {}
  virtual void OnFieldsSet() {}
  // Called when the object's active-in-hierarchy state or the enabled flag changes.
  virtual void OnActivationChanged() {}
  // Requirements of the content that the field types alone cannot express, checked by the scene
  // loader once every field of the scene is set. Each problem is "field: what is wrong", e.g.
  // "ANIMATOR: needs at least 6 animators, has 4".
  virtual void Validate(std::vector<std::string>& /*problems*/) const {}
  // Requirements on where the component sits in the finished scene, with every template placed:
  // checked once per scene after Validate. Each problem is a sentence.
  virtual void ValidatePlacement(std::vector<std::string>& /*problems*/) const {}
  // The component as a behaviour, or null: asked for every component a scene makes and
  // destroys, where a cast would cost more.
  [[nodiscard]] virtual Behaviour* AsBehaviour() { return nullptr; }

 private:
  friend class Object;
  Object* object_ = nullptr;
  bool enabled_ = true;
};

class Volume;

// A game behaviour. The World calls, in the frame order: OnCreated once when the object is
// made, OnStart before its first per-frame call, OnUpdate every frame while active and enabled,
// and the contact callbacks when one of its object's volumes begins or stops touching another.
class Behaviour : public Component {
 public:
  virtual void OnCreated() {}
  virtual void OnStart() {}
  // Each frame. A behaviour that keeps this one, which does nothing, is not called again: the
  // frame's pass over thousands of such behaviours would read each of them for nothing.
  virtual void OnUpdate() { idle_ = true; }
  // A few behaviours before its OnUpdate: asks for the memory that update will read beyond
  // the behaviour and its object (see Prefetch), so that it need not wait for it.
  virtual void PrefetchUpdate() const {}
  virtual void OnContactBegin(Volume& /*other*/) {}
  virtual void OnContactEnd(Volume& /*other*/) {}
  [[nodiscard]] Behaviour* AsBehaviour() final { return this; }

  [[nodiscard]] bool started() const { return started_; }

 private:
  friend class World;
  bool started_ = false;
  bool created_ = false;
  bool idle_ = false;    // its OnUpdate does nothing
  bool asleep_ = false;  // left out of the pass until woken (World::SetAsleep)
  size_t slot_ = 0;      // index in the World's behaviour list
  size_t waiting_ = 0;   // index in its list of behaviours not yet started, while in it
  size_t batched_ = 0;   // index in the list of those waiting for a batch to close, while in it
};

}  // namespace platform
